import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { MEDIA_BASE_URL, WEBSITE_URL } from '../../config.js';
import { deferred } from '../../test/deferred.js';
import { answerRequests, withStatus } from '../../test/fakeApi.js';
import { presencePath, presenceRecord, userRecord } from '../../test/friendsFixtures.js';
import { installHostFiles } from '../../test/hostFiles.js';
import { renderWithStore } from '../../test/renderWithStore.jsx';
import { setUserInfo } from '../../store/commonSlice.js';
import { ProfilePage } from './ProfilePage.jsx';

const DAY = 24 * 60 * 60 * 1000;
const demo = userRecord('demo', { level: 12 });
const sora = userRecord('sora', { level: 3, subscriptions: [{ endDate: new Date(Date.now() - DAY).toISOString() }] });

function renderProfile(username, { userInfo = demo } = {}) {
  const rendered = renderWithStore(<ProfilePage />, { common: { userInfo, pageProps: username === undefined ? {} : { username } } });
  const $ = (selector) => rendered.container.querySelector(selector);
  return {
    ...rendered,
    $,
    name: () => $('.profile-avatar-block-info-username')?.childNodes[1]?.textContent,
    level: () => $('.profile-under-cards-block .profile-card:not(.sub):not(.unsub) .profile-card-right')?.textContent,
    premiumCard: () => $('.profile-under-cards-block .profile-card:nth-child(2)'),
    activity: () => $('.profile-element-main-info-plays')?.textContent,
    friendButton: () => $('.profile-avatar-block-info-buttons button'),
    onlyLoader: () => $('.profile-block > .loader') !== null && $('.profile-banner') === null,
  };
}

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('ProfilePage: the own profile', () => {
  it('shows the signed-in record without asking for it, the hint and both upload controls, and no friend button', async () => {
    installHostFiles();
    const api = answerRequests({ [presencePath(['demo'])]: [presenceRecord('demo', 31)] });
    const page = renderProfile('demo');

    expect(page.name()).toBe('demo');
    expect(page.$('.profile-avatar-block-info-username .hint').textContent).toBe('arrow_left_altэто ваше имя пользователя');
    expect(page.$('.profile-avatar-block-info-username > span').textContent).toBe('@');
    expect(page.$('.profile-banner-image').style.backgroundImage).toBe(`url("${MEDIA_BASE_URL}media/userbanner/demo")`);
    expect(page.$('.profile-avatar-avatar-image').getAttribute('src')).toBe(`${MEDIA_BASE_URL}media/user/demo/60`);

    const inputs = [...page.container.querySelectorAll('input[type="file"]')].map((i) => [i.className, i.getAttribute('accept')]);
    expect(inputs).toEqual([
      ['profile-banner-change-input', 'image/png, image/jpeg, image/webp'],
      ['profile-banner-change-input profile-avatar-change-input', 'image/*'],
    ]);
    expect([...page.container.querySelectorAll('.profile-banner-change')].map((l) => [l.className, l.textContent])).toEqual([
      ['profile-banner-change', 'image'],
      ['profile-banner-change profile-avatar-change', 'image'],
    ]);

    await waitFor(() => expect(page.activity()).toBe('онлайн'));
    expect(page.friendButton()).toBeNull();
    expect(api.paths()).toEqual([presencePath(['demo'])]);
  });

  it.each([
    ['a GIF avatar', 1, new File(['GIF89a'], 'loop.gif', { type: 'image/gif' }), 'avatar'],
    ['a JPEG banner', 0, new File(['jpeg'], 'wide.jpg', { type: 'image/jpeg' }), 'banner'],
  ])('uploads %s chosen in its control unchanged', async (_, input, image, kind) => {
    installHostFiles();
    const api = answerRequests({ [presencePath(['demo'])]: [], [`media/a/upload/${kind}`]: {} });
    const page = renderProfile('demo');
    const control = page.container.querySelectorAll('input[type="file"]')[input];
    Object.defineProperty(control, 'files', { value: [image], configurable: true });

    fireEvent.change(control);

    await waitFor(() => expect(api.paths()).toContain(`media/a/upload/${kind}`));
    const sent = api.requests.find((r) => r.url === `media/a/upload/${kind}`).body.get('upload');
    expect([sent.name, sent.type, await sent.text()]).toEqual([image.name, image.type, await image.text()]);
  });
});

describe('ProfilePage: another user', () => {
  it('shows the cached record at once, then the fresh answer, which replaces it in the cache', async () => {
    const cached = { ...sora, level: 2 };
    const host = installHostFiles({ 'users.json': JSON.stringify([cached]) });
    const fresh = deferred();
    const api = answerRequests({
      'users/info/sora': fresh.promise,
      [presencePath(['sora'])]: [presenceRecord('sora', 10), presenceRecord('sora', 200, { episode: 1 })],
      'users/friends/status/sora': 'received',
    });
    const page = renderProfile('sora');
    expect(page.onlyLoader()).toBe(true);

    await waitFor(() => expect(page.level()).toBe('2'));
    expect(page.name()).toBe('sora');
    expect(page.$('.hint')).toBeNull();
    expect(page.container.querySelectorAll('input[type="file"]')).toHaveLength(0);

    fresh.resolve(sora);
    await waitFor(() => expect(page.level()).toBe('3'));
    await waitFor(() => expect(host.json('users.json')).toEqual([sora]));
    await waitFor(() => expect(page.activity()).toBe('смотрит Клинок звёздного ветра, 3 серия, AniDUB, 12:07'));
    await waitFor(() => expect(page.friendButton()).toHaveTextContent('Предлагает подружиться'));
    expect(api.paths().filter((p) => p.startsWith('events/'))).toEqual([presencePath(['sora'])]);
  });

  it('a new record of the signed-in user asks for the shown user again, but not for the presence', async () => {
    installHostFiles();
    const api = answerRequests({
      'users/info/sora': sora,
      [presencePath(['sora'])]: [],
      'users/friends/status/sora': 'none',
    });
    const page = renderProfile('sora');
    await waitFor(() => expect(page.friendButton()).toHaveTextContent('Добавить в друзья'));

    act(() => {
      page.store.dispatch(setUserInfo({ ...demo, level: 13 }));
    });
    await waitFor(() => expect(api.paths().filter((p) => p === 'users/info/sora')).toHaveLength(2));
    await act(async () => {});
    expect(api.paths().filter((p) => p.startsWith('events/'))).toHaveLength(1);
    expect(api.paths().filter((p) => p.startsWith('users/friends/status/'))).toHaveLength(1);
    expect(page.name()).toBe('sora');
  });

  it('a key with "-" is found in the cache by id; a failed request keeps the cached record', async () => {
    installHostFiles({ 'users.json': JSON.stringify([userRecord('mira'), sora]) });
    const api = answerRequests({ 'users/info/id-sora': withStatus(404), [presencePath(['sora'])]: [], 'users/friends/status/sora': 'none' });
    const page = renderProfile('id-sora');
    await waitFor(() => expect(page.name()).toBe('sora'));
    await waitFor(() => expect(api.paths()).toContain('users/info/id-sora'));
    await act(async () => {});
    expect(page.name()).toBe('sora');
  });

  it('without a cached record a refused request leaves the loader', async () => {
    installHostFiles();
    const api = answerRequests({ 'users/info/ghost': withStatus(404) });
    const page = renderProfile('ghost');
    await waitFor(() => expect(api.paths()).toEqual(['users/info/ghost']));
    await act(async () => {});
    expect(page.onlyLoader()).toBe(true);
  });

  it('without a cached record and without a connection the loader ends in the connection message', async () => {
    installHostFiles();
    const api = answerRequests({ 'users/info/ghost': new Error('connect ECONNREFUSED') });
    const page = renderProfile('ghost');
    await waitFor(() => expect(page.container.querySelector('.page-profile > .connection-message')).not.toBeNull());
    expect(page.container.querySelector('.loader')).toBeNull();
    expect(api.paths()).toEqual(['users/info/ghost']);
  });

  it('no user name: only the loader, nothing asked', async () => {
    installHostFiles();
    const api = answerRequests({});
    const page = renderProfile(undefined);
    await act(async () => {});
    expect(page.onlyLoader()).toBe(true);
    expect(api.requests).toEqual([]);
  });
});

describe('ProfilePage cards', () => {
  it.each([
    ['ended yesterday', sora.subscriptions, 'unsub', 'отсутствует'],
    ['ends 2031-03-05', [{ endDate: new Date(2031, 2, 5, 10).toISOString() }], 'sub', 'до 05.03.31'],
  ])('a subscription that %s', async (_, subscriptions, kind, text) => {
    installHostFiles();
    answerRequests({ 'users/info/sora': { ...sora, subscriptions }, [presencePath(['sora'])]: [], 'users/friends/status/sora': 'none' });
    const page = renderProfile('sora');
    await waitFor(() => expect(page.premiumCard()).not.toBeNull());
    expect(page.premiumCard().className).toBe(`profile-card ${kind}`);
    expect(page.premiumCard().querySelector('.profile-card-right').textContent).toBe(text);
    expect(page.level()).toBe('3');
  });

  it('the Premium card opens the website\'s Premium page in the browser; the level card is no control', async () => {
    const host = installHostFiles();
    answerRequests({ [presencePath(['demo'])]: [] });
    const page = renderProfile('demo');
    // Named by the words it shows (the faint background word is decoration), described by what a press does.
    expect(screen.getByRole('button', { name: 'отсутствует Premium', description: 'Откроется страница Premium на сайте' })).toBe(
      page.premiumCard(),
    );
    expect(page.$('.profile-card:not(.sub):not(.unsub)').matches('[role], [tabindex]')).toBe(false);
    fireEvent.click(page.premiumCard());
    await waitFor(() =>
      expect(host.sent.filter((c) => c.cmd === 'plugin:opener|open_path')).toEqual([
        { cmd: 'plugin:opener|open_path', args: { path: `${WEBSITE_URL}premium` }, options: undefined },
      ]),
    );
  });
});
