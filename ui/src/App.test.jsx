import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from './App.jsx';
import { apiClient } from './api/apiClient.js';
import { readCookie } from './api/sessionCookies.js';
import { EVENTS_WS_URL } from './config.js';
import { PAGE_COMPONENTS } from './pages/pageTable.js';
import { installFakeBridge } from './test/fakeBridge.js';
import { installHostFiles } from './test/hostFiles.js';
import { deferred } from './test/deferred.js';
import { stubApi, titleRecord } from './test/fakeApi.js';
import { HOME_BUTTON_TEXT, RENDER_FAILURE_MESSAGE } from './shell/RenderFailure/RenderFailure.jsx';
import { setUserInfo } from './store/commonSlice.js';
import { actionLog, renderWithStore } from './test/renderWithStore.jsx';

const mira = { id: 'u-1', username: 'mira', level: 4 };
const fresh = { ...mira, level: 5 };

/** Answers users/me with `answer`; the pages' own requests get 404. */
const usersMe = (answer) => (request) => (request.url === 'users/me' ? answer(request) : { status: 404, data: {} });

/** A host with a JSON store of `files` that answers every other command with null. */
function installHost(files = {}) {
  const host = installHostFiles(files);
  return {
    ...host,
    calls: (cmd) => host.sent.filter((c) => c.cmd === cmd),
    /** Delivers a host event to the page's one live listener (strict mode's first one is gone by then), as the host does. */
    async emit(event, payload) {
      const live = () =>
        host.sent.filter((c) => c.cmd === 'plugin:event|listen' && c.args.event === event && host.hasCallback(c.args.handler));
      await vi.waitFor(() => expect(live()).toHaveLength(1));
      await act(async () => host.callBack(live()[0].args.handler, { event, id: 1, payload }));
    },
  };
}

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.stubGlobal('fetch', vi.fn(async () => new Response('{"country":"RU","city":"","ip":"1"}', { status: 200 })));
});

describe('App rendering', () => {
  it('without a user shows the title bar over the login screen, and no pages', () => {
    installHost();
    const { container } = renderWithStore(<App />, { common: { currentPage: 'friends' } });

    expect(container.querySelector('.titlebar')).not.toBeNull();
    expect(container.querySelector('.auth_container')).not.toBeNull();
    expect(container.querySelector('.navigation')).toBeNull();
    expect(container.querySelector('.page-friends')).toBeNull();
  });

  it.each(Object.keys(PAGE_COMPONENTS))('page %s renders its own page component', (name) => {
    installHost();
    const { container } = renderWithStore(<App />, { common: { userInfo: mira, currentPage: name } });
    const area = container.querySelector('.page.fs');

    expect(area.querySelector(`.page-${name}`)).not.toBeNull();
    expect(area.querySelector('.navigation') !== null).toBe(name !== 'player');
  });

  it('an unknown page name renders the navigation bar alone', () => {
    installHost();
    const { container } = renderWithStore(<App />, { common: { userInfo: mira, currentPage: 'constructor' } });
    const area = container.querySelector('.page.fs');

    expect([...area.children].map((child) => child.className)).toEqual(['navigation']);
  });

  it.each([
    ['the login screen', { fullscreen: true }],
    ['the player', { fullscreen: true, userInfo: mira, currentPage: 'player' }],
  ])('in full screen %s has no title bar (and no navigation bar)', (_, common) => {
    installHost();
    const { container } = renderWithStore(<App />, { common });
    expect(container.querySelector('.titlebar')).toBeNull();
    expect(container.querySelector('.navigation')).toBeNull();
  });

  it('after sign-out and a new sign-in the page that was on screen comes back', () => {
    installHost();
    const { container, store } = renderWithStore(<App />, { common: { userInfo: mira, currentPage: 'friends' } });

    act(() => {
      store.dispatch(setUserInfo(undefined));
    });
    expect(container.querySelector('.auth_container')).not.toBeNull();
    expect(container.querySelector('.page-friends')).toBeNull();

    act(() => {
      store.dispatch(setUserInfo({ ...mira, id: 'u-2', username: 'lev' }));
    });
    expect(container.querySelector('.page-friends')).not.toBeNull();
    expect(container.querySelector('.nav-user-info-username')).toHaveTextContent('lev');
  });

  it('blocks the context menu over the login screen and over the pages', () => {
    installHost();
    const { store } = renderWithStore(<App />);
    expect(fireEvent.contextMenu(document.body)).toBe(false);
    act(() => {
      store.dispatch(setUserInfo(mira));
    });
    expect(fireEvent.contextMenu(document.body)).toBe(false);
  });
});

describe('App render failures', () => {
  // A title whose name is an object cannot be drawn by the title page.
  const broken = titleRecord(7, { titles: { russian: { text: 'Сад' } } });
  const onBrokenTitle = { userInfo: mira, currentPage: 'anime', currentAnime: broken, pageProps: { id: 7 } };
  // The development build reports each caught render error to the window as well; the test's own check is the log.
  const quiet = (event) => event.preventDefault();
  beforeEach(() => window.addEventListener('error', quiet));
  afterEach(() => window.removeEventListener('error', quiet));

  it.each([
    ['its own button', () => screen.getByRole('button', { name: HOME_BUTTON_TEXT })],
    ["the title bar's home button", (container) => container.querySelector('.titlebar .titlebar-button')],
  ])('a page that fails to draw keeps the title bar and a logged message; %s goes home', async (_, homeButton) => {
    installHost();
    stubApi(apiClient, () => ({ status: 404, data: {} }));
    const { container, state } = renderWithStore(<App />, { common: onBrokenTitle });

    expect(container.querySelector('.titlebar')).not.toBeNull();
    expect(screen.getByRole('alert')).toHaveTextContent(RENDER_FAILURE_MESSAGE);
    expect(container.querySelector('.page.fs')).toBeNull();
    expect(console.error).toHaveBeenCalledWith('Ошибка отображения:', expect.any(Error), expect.any(String));

    fireEvent.click(homeButton(container));
    await vi.waitFor(() => expect(container.querySelector('.page-index')).not.toBeNull());
    expect(state().currentPage).toBe('index');
    expect(screen.queryByRole('alert')).toBeNull();
    expect(container.querySelector('.navigation')).not.toBeNull();
  });
});

describe('App start', () => {
  it('with a refresh cookie shows the cached user at once, then the fresh one', async () => {
    document.cookie = 'refresh=rt.1; max-age=600';
    document.cookie = `refreshTime=${Date.now()}; max-age=600`;
    document.cookie = 'access=at.1; max-age=600';
    const host = installHost({ 'userinfo.json': JSON.stringify(mira), 'local-storage.json': '{"volume":"30"}' });
    const me = deferred();
    const { requests } = stubApi(apiClient, usersMe(() => me.promise));

    const { container, state } = renderWithStore(<App />);

    expect(await screen.findByText('4 уровень')).toBeInTheDocument();
    expect(container.querySelector('.auth_container')).toBeNull();
    expect(requests.filter((r) => r.url === 'users/me')).toHaveLength(1);
    expect(localStorage.getItem('volume')).toBe('30');

    await act(async () => me.resolve({ status: 200, data: fresh }));
    expect(await screen.findByText('5 уровень')).toBeInTheDocument();
    expect(host.json('userinfo.json')).toEqual(fresh);
    expect(state().internetInfo).toEqual({ country: 'RU', city: '', ip: '1' });
  });

  it('a 403 from users/me brings the login screen back', async () => {
    document.cookie = 'refresh=rt.1; max-age=600';
    document.cookie = `refreshTime=${Date.now()}; max-age=600`;
    installHost({ 'userinfo.json': JSON.stringify(mira) });
    stubApi(apiClient, usersMe(() => ({ status: 403, data: {} })));

    const { container, state } = renderWithStore(<App />);

    await vi.waitFor(() => expect(container.querySelector('.auth_container')).not.toBeNull());
    expect(state().userInfo).toBeUndefined();
  });

  // cookies at start -> whether the session is restored
  it.each([
    ['no cookie at all', [], false],
    ['an empty refresh cookie', ['refresh=; max-age=600', 'access=at.1; max-age=600'], false],
    ['only an access cookie', ['access=at.1; max-age=600'], false],
    ['a refresh cookie', ['refresh=rt.1; max-age=600'], true],
  ])('%s: session restored %s', async (_, cookies, restored) => {
    for (const cookie of cookies) document.cookie = cookie;
    const host = installHost({ 'userinfo.json': JSON.stringify(mira) });
    const { requests } = stubApi(apiClient, usersMe(() => ({ status: 500, data: {} })));

    renderWithStore(<App />);
    await vi.waitFor(() => expect(host.calls('plugin:event|listen').length).toBeGreaterThan(0));
    await act(async () => {});

    const reads = host.calls('read_json').map((c) => c.args.filename);
    expect(reads.includes('local-storage.json')).toBe(true);
    expect(reads.includes('userinfo.json')).toBe(restored);
    expect(requests.some((r) => r.url === 'users/me')).toBe(restored);
  });

  it('restores the session once although strict mode mounts twice', async () => {
    document.cookie = 'refresh=rt.1; max-age=600';
    const host = installHost({ 'userinfo.json': JSON.stringify(mira) });
    const { requests } = stubApi(apiClient, usersMe(() => ({ status: 200, data: fresh })));

    renderWithStore(<App />);
    await screen.findByText('5 уровень');

    expect(requests.filter((r) => r.url === 'users/me')).toHaveLength(1);
    expect(host.calls('read_json').filter((c) => c.args.filename === 'local-storage.json')).toHaveLength(1);
  });
});

describe('App links', () => {
  it('a title link switches to the title page, also before anyone has signed in', async () => {
    const host = installHost();
    const { actions } = renderWithStore(<App />);

    await host.emit('deep-link://new-url', ['velm://anime?id=42']);

    expect(actionLog(actions).slice(-2)).toEqual([
      ['common/setPageProps', { id: 42 }],
      ['common/setPage', 'anime'],
    ]);
  });

  it('a sign-in link stores the tokens and restores the session, which shows the pages', async () => {
    const host = installHost();
    const { requests } = stubApi(apiClient, usersMe(() => ({ status: 200, data: mira })));
    const { container } = renderWithStore(<App />);

    await host.emit('deep-link://new-url', ['velm://auth?access=at.link&refresh=rt.link']);

    expect(await screen.findByText('4 уровень')).toBeInTheDocument();
    expect(container.querySelector('.auth_container')).toBeNull();
    expect([readCookie('access'), readCookie('refresh')]).toEqual(['at.link', 'rt.link']);
    expect(requests.filter((r) => r.url === 'users/me')).toHaveLength(1);
    expect(console.log).toHaveBeenCalledWith('Deep link opened:', 'velm://auth');
  });

  it('stops listening when unmounted', async () => {
    const host = installHost();
    const { unmount } = renderWithStore(<App />);
    await vi.waitFor(() => expect(host.calls('plugin:event|listen').length).toBeGreaterThan(0));

    unmount();

    const handlers = host.calls('plugin:event|listen').map((c) => c.args.handler);
    await vi.waitFor(() => expect(handlers.some((id) => host.hasCallback(id))).toBe(false));
  });
});

describe('App events socket', () => {
  it('opens once for the first user, with the access token, and survives sign-out and sign-in', async () => {
    document.cookie = 'access=at.socket; max-age=600';
    const host = installHost();
    const { store } = renderWithStore(<App />);
    await act(async () => {});
    expect(host.calls('plugin:websocket|connect')).toEqual([]);

    await act(async () => store.dispatch(setUserInfo(mira)));
    await act(async () => store.dispatch(setUserInfo(undefined)));
    await act(async () => store.dispatch(setUserInfo(fresh)));

    const connects = host.calls('plugin:websocket|connect');
    expect(connects).toHaveLength(1);
    expect(connects[0].args.url).toBe(EVENTS_WS_URL);
    expect(connects[0].args.config.headers).toEqual([['authorization', 'Bearer at.socket']]);
  });
});

describe('App update', () => {
  it('an offered update replaces everything below the title bar, key blocker included', async () => {
    installFakeBridge({
      answer: (cmd) => {
        if (cmd === 'plugin:updater|check') {
          return { rid: 1, available: true, currentVersion: '0.5.3', version: '0.6.0', date: null, body: null, rawJson: {} };
        }
        if (cmd === 'plugin:updater|download_and_install') return new Promise(() => {});
        if (cmd === 'read_json') throw 'Файл не найден';
        return null;
      },
    });
    const { container } = renderWithStore(<App />, { common: { userInfo: mira, currentPage: 'friends' } });
    expect(container.querySelector('.page-friends')).not.toBeNull();

    expect(await screen.findByText('Найдено обновление...')).toBeInTheDocument();
    expect(container.querySelector('.titlebar')).not.toBeNull();
    expect(container.querySelector('.page.fs')).toBeNull();
    expect(container.querySelector('.navigation')).toBeNull();
    // The blocker lets go in its effect's clean-up, which React runs after the screen is drawn.
    await vi.waitFor(() => expect(fireEvent.contextMenu(document.body)).toBe(true));
  });
});
