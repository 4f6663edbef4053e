import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { StrictMode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../api/apiClient.js';
import { readCookie } from '../api/sessionCookies.js';
import { WEBSITE_URL } from '../config.js';
import { installFakeBridge } from '../test/fakeBridge.js';
import { deferred } from '../test/deferred.js';
import { stubApi } from '../test/fakeApi.js';
import { LoginScreen } from './LoginScreen.jsx';

const ERROR = 'Ошибка авторизации. Проверьте данные';
const OTHER_METHODS = 'Вы также можете использовать другие методы авторизации';
const tokens = { accessToken: 'at.login', refreshToken: 'rt.login' };

afterEach(() => {
  delete window.__HOST_OS_INFO__;
});

function renderLogin({ osType = 'linux' } = {}) {
  if (osType !== undefined) window.__HOST_OS_INFO__ = Object.freeze({ os_type: osType });
  const host = installFakeBridge();
  const getUserInfo = vi.fn();
  const user = userEvent.setup();
  const view = render(
    <StrictMode>
      <LoginScreen getUserInfo={getUserInfo} />
    </StrictMode>,
  );
  return { ...view, host, getUserInfo, user };
}

const field = (placeholder) => screen.queryByPlaceholderText(placeholder);
const button = (name) => screen.getByRole('button', { name });
const sessionCookies = () => [readCookie('access'), readCookie('refresh'), readCookie('refreshTime') !== undefined];

async function chooseMode(user, label) {
  await user.click(button(OTHER_METHODS));
  await user.click(button(label));
}

describe('LoginScreen layout and modes', () => {
  // OS type the host reports -> the first mode's telltale control
  it.each([
    ['windows', 'Авторизоваться через браузер'],
    ['linux', 'Войти'],
    ['macos', 'Войти'],
    [undefined, 'Войти'],
  ])('with os_type %j starts with "%s"', (osType, control) => {
    const { container } = renderLogin({ osType });
    expect(button(control)).toBeInTheDocument();
    expect(container.querySelector('.auth_container > svg.logo')).not.toBeNull();
    expect(container.querySelector('.auth_container_2 > .auth_text')).toHaveTextContent(
      'Смотри 100+ аниме в 4К качестве вместе с друзьями',
    );
  });

  it('the menu offers the three ways and has no "other methods" button of its own', async () => {
    const { user, container } = renderLogin();
    await user.click(button(OTHER_METHODS));

    const choices = [...container.querySelectorAll('.auth-form .auth-choose-buttons .auth-choose-menu-button')];
    expect(choices.map((b) => b.textContent)).toEqual(['через браузер', 'с помощью пароля', 'с Email']);
    expect(screen.queryByRole('button', { name: OTHER_METHODS })).toBeNull();

    // mode chosen -> the control that shows it
    for (const [label, control] of [
      ['через браузер', 'Авторизоваться через браузер'],
      ['с Email', 'Продолжить'],
      ['с помощью пароля', 'Войти'],
    ]) {
      await user.click(button(label));
      expect(button(control)).toBeInTheDocument();
      await user.click(button(OTHER_METHODS));
    }
  });

  it('the browser way opens the website sign-in page through the opener and nothing else', async () => {
    const { user, host, getUserInfo } = renderLogin({ osType: 'windows' });
    expect(screen.getByText(/Вы будете перенаправленны на сайт/)).toHaveClass('auth_text_2');

    await user.click(button('Авторизоваться через браузер'));

    expect(host.sent).toEqual([{ cmd: 'plugin:opener|open_path', args: { path: `${WEBSITE_URL}auth/goapp` }, options: undefined }]);
    expect(getUserInfo).not.toHaveBeenCalled();
  });

  it('switching from password to e-mail keeps the typed name, the secret and the error line', async () => {
    const { user } = renderLogin();
    stubApi(apiClient, () => ({ status: 401, data: {} }));
    await user.click(button('Войти'));
    expect(screen.getByText(ERROR)).toBeInTheDocument();

    await user.type(field('Имя пользователя'), 'mira@velmora.test');
    await chooseMode(user, 'с Email');

    expect(field('Email')).toHaveValue('mira@velmora.test');
    expect(field('Email')).toHaveAttribute('name', 'email');
    expect(field('Email')).toHaveAttribute('type', 'email');
    expect(screen.getByText(ERROR)).toBeInTheDocument();
    expect(field('Код с почты')).toBeNull();
  });
});

describe('password sign-in', () => {
  it('stores both tokens and then starts the session restore, with a loader while waiting', async () => {
    const { user, getUserInfo, container } = renderLogin();
    const answer = deferred();
    const { requests } = stubApi(apiClient, () => answer.promise);
    getUserInfo.mockImplementation(() => expect(readCookie('refresh')).toBe('rt.login'));

    await user.type(field('Имя пользователя'), 'demo');
    await user.type(field('Пароль'), 'velmora-demo');
    expect(field('Пароль')).toHaveAttribute('type', 'password');
    await user.click(button('Войти'));

    expect(container.querySelector('.auth_container_2 .loader')).not.toBeNull();
    expect(requests).toEqual([{ method: 'POST', url: 'app2/auth/login', body: { username: 'demo', password: 'velmora-demo' } }]);

    await act(async () => answer.resolve({ status: 201, data: tokens }));

    expect(container.querySelector('.loader')).toBeNull();
    expect(sessionCookies()).toEqual(['at.login', 'rt.login', true]);
    expect(getUserInfo).toHaveBeenCalledTimes(1);
    expect(getUserInfo).toHaveBeenCalledWith();
  });

  // Where Enter is pressed: the fields form one form whose submission is a click on "Войти".
  it.each([['Пароль'], ['Имя пользователя']])('Enter in the field "%s" signs in like "Войти", once', async (where) => {
    const { user, getUserInfo } = renderLogin();
    const { requests } = stubApi(apiClient, () => ({ status: 201, data: tokens }));
    const navigated = vi.fn();
    window.addEventListener('submit', navigated);

    await user.type(field('Имя пользователя'), 'demo');
    await user.type(field('Пароль'), 'velmora-demo');
    await user.type(field(where), '{Enter}');

    await vi.waitFor(() => expect(getUserInfo).toHaveBeenCalledTimes(1));
    window.removeEventListener('submit', navigated);
    expect(requests).toEqual([{ method: 'POST', url: 'app2/auth/login', body: { username: 'demo', password: 'velmora-demo' } }]);
    expect(navigated.mock.calls.map(([event]) => event.defaultPrevented)).toEqual([true]); // the page does not navigate
    expect(sessionCookies()).toEqual(['at.login', 'rt.login', true]);
  });

  // An answer that lacks a token signs nobody in and shows no error; the texts stay.
  it.each([
    ['without refreshToken', { accessToken: 'at.only' }],
    ['without accessToken', { refreshToken: 'rt.only' }],
    ['with an empty body', ''],
  ])('an answer %s signs nobody in', async (_, data) => {
    const { user, getUserInfo, container } = renderLogin();
    stubApi(apiClient, () => ({ status: 200, data }));

    await user.type(field('Имя пользователя'), 'demo');
    await user.type(field('Пароль'), 'velmora-demo');
    await user.click(button('Войти'));

    await vi.waitFor(() => expect(container.querySelector('.loader')).toBeNull());
    expect(sessionCookies()).toEqual([undefined, undefined, false]);
    expect(getUserInfo).not.toHaveBeenCalled();
    expect(screen.queryByText(ERROR)).toBeNull();
    expect(field('Имя пользователя')).toHaveValue('demo');
  });

  it.each([
    ['a refusal', () => ({ status: 401, data: { error: 'detail-from-service' } })],
    ['a server failure', () => ({ status: 500, data: { error: 'detail-from-service' } })],
    [
      'a network failure',
      () => {
        throw new Error('detail-from-service');
      },
    ],
  ])('%s shows the one error line, clears both fields and logs no detail', async (_, answer) => {
    const { user, getUserInfo, container } = renderLogin();
    stubApi(apiClient, answer);
    const logged = [vi.spyOn(console, 'log'), vi.spyOn(console, 'error'), vi.spyOn(console, 'warn')];

    await user.type(field('Имя пользователя'), 'demo');
    await user.type(field('Пароль'), 'wrong');
    await user.click(button('Войти'));

    expect(await screen.findByText(ERROR)).toHaveStyle({ color: 'rgb(220, 20, 60)' });
    expect(field('Имя пользователя')).toHaveValue('');
    expect(field('Пароль')).toHaveValue('');
    expect(container.querySelector('.loader')).toBeNull();
    expect(getUserInfo).not.toHaveBeenCalled();
    expect(container.textContent).not.toContain('detail-from-service');
    expect(JSON.stringify(logged.flatMap((spy) => spy.mock.calls))).not.toContain('detail-from-service');
  });
});

describe('e-mail sign-in', () => {
  it.each([[''], ['demo.velmora.test']])('the address %j shows the error line and sends nothing', async (email) => {
    const { user, container } = renderLogin();
    const { requests } = stubApi(apiClient, () => ({ status: 200, data: {} }));
    await chooseMode(user, 'с Email');

    if (email) await user.type(field('Email'), email);
    await user.click(button('Продолжить'));

    expect(screen.getByText(ERROR)).toBeInTheDocument();
    expect(requests).toEqual([]);
    expect(container.querySelector('.loader')).toBeNull();
    expect(field('Код с почты')).toBeNull();
    expect(field('Email')).toHaveValue(email);
  });

  it('step 1 clears the error and shows an empty code field; step 2 sends the cleaned code and signs in', async () => {
    const { user, getUserInfo } = renderLogin();
    const { requests } = stubApi(apiClient, ({ url }) =>
      url === 'app2/auth/email/send' ? { status: 204 } : { status: 201, data: tokens },
    );

    // A password typed earlier and a failed attempt come along into the e-mail mode.
    await user.type(field('Пароль'), 'typed-before');
    await chooseMode(user, 'с Email');
    await user.click(button('Продолжить'));
    expect(screen.getByText(ERROR)).toBeInTheDocument();

    await user.type(field('Email'), 'demo@velmora.test');
    await user.click(button('Продолжить'));

    expect(await screen.findByPlaceholderText('Код с почты')).toHaveValue('');
    expect(field('Код с почты')).toHaveAttribute('type', 'password');
    expect(field('Код с почты')).toHaveAttribute('name', 'password');
    expect(screen.queryByText(ERROR)).toBeNull();

    await user.type(field('Код с почты'), 'L123456R{Enter}'); // Enter continues like the button

    await vi.waitFor(() => expect(getUserInfo).toHaveBeenCalledTimes(1));
    expect(requests).toEqual([
      { method: 'POST', url: 'app2/auth/email/send', body: { redirect: `${WEBSITE_URL}auth/email`, email: 'demo@velmora.test' } },
      { method: 'POST', url: 'app2/auth/email/login', body: { code: '123456' } },
    ]);
    expect(sessionCookies()).toEqual(['at.login', 'rt.login', true]);
  });

  it('a failed step 1 shows the error and clears both texts; no code field appears', async () => {
    const { user } = renderLogin();
    stubApi(apiClient, () => ({ status: 404, data: {} }));
    await chooseMode(user, 'с Email');

    await user.type(field('Email'), 'stranger@velmora.test');
    await user.click(button('Продолжить'));

    expect(await screen.findByText(ERROR)).toBeInTheDocument();
    expect(field('Email')).toHaveValue('');
    expect(field('Код с почты')).toBeNull();
  });

  it('a failed step 2 shows the error and keeps the texts, so the code can be sent again', async () => {
    const { user, getUserInfo } = renderLogin();
    const codeAnswers = [{ status: 401, data: {} }, { status: 201, data: tokens }];
    const { requests } = stubApi(apiClient, ({ url }) =>
      url === 'app2/auth/email/send' ? { status: 200, data: {} } : codeAnswers.shift(),
    );
    await chooseMode(user, 'с Email');
    await user.type(field('Email'), 'demo@velmora.test');
    await user.click(button('Продолжить'));
    await user.type(await screen.findByPlaceholderText('Код с почты'), 'l12r34');

    await user.click(button('Продолжить'));
    expect(await screen.findByText(ERROR)).toBeInTheDocument();
    expect(field('Email')).toHaveValue('demo@velmora.test');
    expect(field('Код с почты')).toHaveValue('l12r34');
    expect(getUserInfo).not.toHaveBeenCalled();

    await user.click(button('Продолжить'));
    await vi.waitFor(() => expect(getUserInfo).toHaveBeenCalledTimes(1));
    expect(requests.map((r) => r.body)).toEqual([
      { redirect: `${WEBSITE_URL}auth/email`, email: 'demo@velmora.test' },
      { code: '1234' },
      { code: '1234' },
    ]);
  });
});
