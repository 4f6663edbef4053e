import { act, fireEvent, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { MEDIA_BASE_URL } from '../../config.js';
import { deferred } from '../../test/deferred.js';
import { serviceConnection } from '../../api/connection.js';
import { answerRequests, withStatus } from '../../test/fakeApi.js';
import {
  friendPage,
  friendsPath,
  presencePath,
  presenceRecord,
  requestsPath,
  userRecord,
  userSearchPath,
} from '../../test/friendsFixtures.js';
import { installHostFiles } from '../../test/hostFiles.js';
import { actionLog, renderWithStore } from '../../test/renderWithStore.jsx';
import { FriendsPage } from './FriendsPage.jsx';
import { pageCount } from './pageCount.js';

const mira = userRecord('mira', { level: 34, sub: true });
const sora = userRecord('sora', { level: 3 });
const users = (prefix, count) => Array.from({ length: count }, (_, i) => userRecord(`${prefix}${i + 1}`, { level: i + 1 }));

const wait = (ms) => act(() => vi.advanceTimersByTimeAsync(ms));

function renderPage() {
  const rendered = renderWithStore(<FriendsPage />);
  const { container } = rendered;
  const rowsIn = (block) =>
    [...(block?.querySelectorAll('.friends-block-element') ?? [])].map((row) => {
      const plays = row.querySelector('.friends-block-element-main-info-plays');
      const tags = [...row.querySelectorAll('.friends-block-element-main-info-tags > *')].map((t) => t.textContent);
      const button = row.querySelector('.friend-requests-buttons');
      return [row.querySelector('.friends-block-element-main-info-username').textContent, plays ? plays.textContent : tags, ...(button ? [button.textContent] : [])];
    });
  const blocks = () => container.querySelectorAll('.friends-block-split-page > .friends-block-content');
  return {
    ...rendered,
    type: (value) => fireEvent.change(container.querySelector('input.search_input'), { target: { value } }),
    heading: () => container.querySelector('.search-page-block-title')?.firstChild.textContent,
    searchBusy: () => container.querySelector('.search-page-block-title .search_loader .loader') !== null,
    results: () => rowsIn(container.querySelector('.index-block-content')),
    friendsHeading: () => blocks()[0].querySelector('.index-page-block-title').textContent,
    friends: () => rowsIn(blocks()[0]),
    friendsBusy: () => blocks()[0].querySelector(':scope > .loader') !== null,
    pageEntries: () => [...blocks()[0].querySelectorAll('.pages-list .pages-list-page')],
    requests: () => rowsIn(blocks()[1]),
    requestsBusy: () => blocks()[1].querySelector(':scope > .loader') !== null,
    acceptButton: (i = 0) => blocks()[1].querySelectorAll('.friend-requests-buttons')[i],
  };
}

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('pageCount', () => {
  it.each([
    [0, 0],
    [1, 1],
    [5, 1],
    [6, 2],
    [11, 3],
    [undefined, 0],
    [null, 0],
    ['11', 0],
  ])('%j friends make %i pages of 5', (count, pages) => {
    expect(pageCount(count)).toBe(pages);
  });
});

describe('FriendsPage user search', () => {
  const listsTable = { [friendsPath(0)]: friendPage(0, []), [requestsPath]: [] };

  it('searches 1.5 s after the last change, for the text then in the field, as a path segment', async () => {
    vi.useFakeTimers();
    installHostFiles();
    const api = answerRequests({ ...listsTable, [userSearchPath('ми ра')]: { content: [mira] } });
    const page = renderPage();
    await wait(0);
    const before = api.requests.length;

    page.type('м');
    await wait(1000);
    page.type('ми');
    await wait(1000);
    page.type('ми ра');
    expect(page.heading()).toBe('Поиск "ми ра":');
    expect(page.searchBusy()).toBe(true);
    expect(page.container.querySelector('.search_loader .loader').style.width).toBe('28px');
    await wait(1499);
    expect(api.requests).toHaveLength(before);
    await wait(1);
    expect(api.paths().slice(before)).toEqual(['app2/users/search/%D0%BC%D0%B8%20%D1%80%D0%B0']);
    await wait(0);
    expect(page.searchBusy()).toBe(false);
    expect(page.results()).toEqual([['mira', ['34 уровень', 'PREMIUM']]]);
    await wait(5000);
    expect(api.requests).toHaveLength(before + 1);
  });

  it('shows found users with their avatars; they join the user cache; a click opens the profile', async () => {
    vi.useFakeTimers();
    const host = installHostFiles({ 'users.json': JSON.stringify([mira]) });
    answerRequests({ ...listsTable, [userSearchPath('a')]: { content: [mira, sora] } });
    const page = renderPage();
    page.type('a');
    await wait(1500);

    expect(page.results()).toEqual([
      ['mira', ['34 уровень', 'PREMIUM']],
      ['sora', ['3 уровень']],
    ]);
    const avatar = page.container.querySelectorAll('.friends-block-element-avatar')[1];
    expect(avatar.style.backgroundImage).toBe(`url("${MEDIA_BASE_URL}media/user/sora/60")`);
    await vi.waitFor(() => expect(host.json('users.json').map((u) => u.username)).toEqual(['sora', 'mira']));

    page.actions.length = 0;
    fireEvent.click(page.container.querySelectorAll('.friends-block-element')[1]);
    expect(actionLog(page.actions)).toEqual([
      ['common/setPageProps', { username: 'sora' }],
      ['common/setPage', 'profile'],
    ]);
  });

  it('an answer for an older text is not shown; the newer one is', async () => {
    vi.useFakeTimers();
    installHostFiles();
    const slow = deferred();
    answerRequests({ ...listsTable, [userSearchPath('mi')]: slow.promise, [userSearchPath('mir')]: { content: [mira] } });
    const page = renderPage();
    page.type('mi');
    await wait(1500);
    page.type('mir');
    slow.resolve({ content: [userRecord('miyu'), mira] });
    await wait(0);
    expect(page.results()).toEqual([]);
    expect(page.searchBusy()).toBe(true);
    await wait(1500);
    expect(page.results()).toEqual([['mira', ['34 уровень', 'PREMIUM']]]);
  });

  it('a failed search ends the loader with no rows; clearing the field brings the lists back, created anew', async () => {
    vi.useFakeTimers();
    installHostFiles();
    const api = answerRequests({ ...listsTable, [userSearchPath('x')]: withStatus(500) });
    const page = renderPage();
    await wait(0);
    page.type('x');
    expect(page.container.querySelector('.friends-block-split-page')).toBeNull();
    await wait(1500);
    expect(page.searchBusy()).toBe(false);
    expect(page.results()).toEqual([]);

    page.type('');
    await wait(0);
    expect(page.friendsHeading()).toBe('Друзья (0)');
    expect(api.paths().filter((p) => p === friendsPath(0))).toHaveLength(2);
  });

  it('a search pending when the page is left is still sent and still fills the user cache', async () => {
    vi.useFakeTimers();
    const host = installHostFiles();
    const api = answerRequests({ ...listsTable, [userSearchPath('so')]: { content: [sora] } });
    const page = renderPage();
    page.type('so');
    page.unmount();
    await wait(1500);
    expect(api.paths()).toContain(userSearchPath('so'));
    await vi.waitFor(() => expect(host.json('users.json')).toEqual([sora]));
  });
});

describe('FriendList', () => {
  it('11 friends: three page entries, presence read once per page, the status line or the level', async () => {
    const host = installHostFiles();
    const first = users('f', 5);
    const second = users('g', 5);
    const api = answerRequests({
      [requestsPath]: [],
      [friendsPath(0)]: friendPage(11, first),
      [friendsPath(1)]: friendPage(11, second),
      [presencePath(first.map((u) => u.username))]: [
        presenceRecord('f1', 10),
        presenceRecord('f2', 31),
        presenceRecord('f3', 100, { episode: 1 }),
        presenceRecord('f3', 5, { episode: 2, time: 65, translation: 'Studio Band' }),
      ],
      [presencePath(second.map((u) => u.username))]: [],
    });
    const page = renderPage();
    expect(page.friendsBusy()).toBe(true);

    await waitFor(() =>
      expect(page.friends()).toEqual([
        ['f1', 'смотрит Клинок звёздного ветра, 3 серия, AniDUB, 12:07'],
        ['f2', 'онлайн'],
        ['f3', 'смотрит Клинок звёздного ветра, 2 серия, Studio Band, 01:05'],
        ['f4', ['4 уровень']],
        ['f5', ['5 уровень']],
      ]),
    );
    expect(page.friendsHeading()).toBe('Друзья (11)');
    expect(page.pageEntries().map((e) => e.textContent)).toEqual(['1', '2', '3']);
    await vi.waitFor(() => expect(host.json('users.json')).toHaveLength(5));

    fireEvent.click(page.pageEntries()[0]);
    await act(async () => {});
    expect(api.paths().filter((p) => p.startsWith('users/friends/my'))).toEqual([friendsPath(0)]);

    fireEvent.click(page.pageEntries()[1]);
    expect(page.friendsBusy()).toBe(true);
    await waitFor(() => expect(page.friends().map(([name]) => name)).toEqual(['g1', 'g2', 'g3', 'g4', 'g5']));
    await waitFor(() => expect(api.paths()).toContain(presencePath(second.map((u) => u.username))));
    fireEvent.click(page.pageEntries()[1]);
    await act(async () => {});
    expect(api.paths().filter((p) => p.startsWith('events/presense'))).toHaveLength(2);
    expect(api.paths().filter((p) => p.startsWith('users/friends/my'))).toEqual([friendsPath(0), friendsPath(1)]);
  });

  it.each([
    ['no friends', friendPage(0, []), 'Друзья (0)'],
    ['an answer without a count', { content: [] }, 'Друзья ()'],
  ])('%s: the heading %s and no page entries, no presence asked', async (_, answer, heading) => {
    installHostFiles();
    const api = answerRequests({ [requestsPath]: [], [friendsPath(0)]: answer });
    const page = renderPage();
    await waitFor(() => expect(page.friendsBusy()).toBe(false));
    expect(page.friendsHeading()).toBe(heading);
    expect(page.pageEntries()).toEqual([]);
    expect(page.friends()).toEqual([]);
    expect(api.paths().some((p) => p.startsWith('events/'))).toBe(false);
  });

  it('a failed presence request leaves the levels; a failed page keeps the page shown before', async () => {
    installHostFiles();
    const first = users('f', 5);
    answerRequests({
      [requestsPath]: [],
      [friendsPath(0)]: friendPage(7, first),
      [friendsPath(1)]: new Error('Network Error'),
      [presencePath(first.map((u) => u.username))]: withStatus(500),
    });
    const page = renderPage();
    await waitFor(() => expect(page.friends()).toHaveLength(5));
    expect(page.friends()[0]).toEqual(['f1', ['1 уровень']]);

    fireEvent.click(page.pageEntries()[1]);
    await waitFor(() => expect(page.friendsBusy()).toBe(false));
    expect(page.friends().map(([name]) => name)).toEqual(['f1', 'f2', 'f3', 'f4', 'f5']);
    expect(page.friendsHeading()).toBe('Друзья (7)');
  });
});

describe('FriendRequestList and AcceptButton', () => {
  const table = (accept) => ({
    [friendsPath(0)]: friendPage(0, []),
    [requestsPath]: [
      { id: 1, sender: mira },
      { id: 2, sender: sora },
    ],
    'users/friends/requests/mira': accept,
  });

  it('lists the senders with level and Premium tags and an accept button each; they join the user cache', async () => {
    const host = installHostFiles();
    answerRequests(table({}));
    const page = renderPage();
    expect(page.requestsBusy()).toBe(true);
    await waitFor(() =>
      expect(page.requests()).toEqual([
        ['mira', ['34 уровень', 'PREMIUM'], 'Принять'],
        ['sora', ['3 уровень'], 'Принять'],
      ]),
    );
    expect(page.container.querySelectorAll('.friends-block-content .index-page-block-title')[1].textContent).toBe('Заявки в друзья');
    await vi.waitFor(() => expect(host.json('users.json')).toEqual([mira, sora]));
  });

  it.each([
    ['accepted', {}, 'Заявка принята'],
    ['refused', withStatus(500), 'Ошибка'],
    ['lost', new Error('Network Error'), 'Ошибка'],
  ])('a request %s: a loader while it runs, then the label; the row stays; no further click does anything', async (_, answer, label) => {
    installHostFiles();
    const held = deferred();
    const api = answerRequests(table(held.promise.then(() => answer)));
    const page = renderPage();
    await waitFor(() => expect(page.requests()).toHaveLength(2));
    page.actions.length = 0;

    fireEvent.click(page.acceptButton(0).querySelector('button'));
    expect(page.acceptButton(0).querySelector('button')).toBeNull();
    expect(page.acceptButton(0).querySelector('.loader')).not.toBeNull();
    fireEvent.click(page.acceptButton(0).querySelector('.loader'));
    held.resolve();
    await waitFor(() => expect(page.acceptButton(0).textContent).toBe(label));
    expect(page.requests()).toEqual([
      ['mira', ['34 уровень', 'PREMIUM'], label],
      ['sora', ['3 уровень'], 'Принять'],
    ]);

    fireEvent.click(page.acceptButton(0).querySelector('button'));
    await act(async () => {});
    const accepts = api.requests.filter((r) => r.url.startsWith('users/friends/requests/mira'));
    expect(accepts).toEqual([{ method: 'PUT', url: 'users/friends/requests/mira', body: undefined }]);
    expect(actionLog(page.actions)).toEqual([]);
  });
});

describe('FriendsPage without a connection', () => {
  it('both lists say the service cannot be reached instead of showing none, and load once it is back', async () => {
    installHostFiles();
    let down = true;
    const reachable = (answer) => ({
      get: () => (down ? new Error('connect ECONNREFUSED') : answer),
      enumerable: true,
    });
    const table = {};
    Object.defineProperty(table, friendsPath(0), reachable(friendPage(1, [mira])));
    Object.defineProperty(table, requestsPath, reachable([{ id: 2, sender: sora }]));
    Object.defineProperty(table, presencePath(['mira']), reachable([]));
    answerRequests(table);
    const page = renderPage();
    const messages = () => [...page.container.querySelectorAll('.friends-block-content > .connection-message')];

    await waitFor(() => expect(messages()).toHaveLength(2));
    expect([page.friendsBusy(), page.requestsBusy()]).toEqual([false, false]);
    expect([page.friends(), page.requests()]).toEqual([[], []]);

    down = false;
    act(() => serviceConnection.answered());
    await waitFor(() => expect(page.friends()).toEqual([['mira', ['34 уровень']]]));
    await waitFor(() => expect(page.requests().map(([name]) => name)).toEqual(['sora']));
    expect(messages()).toHaveLength(0);
  });
});
