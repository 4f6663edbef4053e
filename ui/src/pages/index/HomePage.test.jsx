import { act, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../../test/deferred.js';
import { serviceConnection } from '../../api/connection.js';
import { CONNECTION_MESSAGE } from '../../shell/ConnectionMessage/ConnectionMessage.jsx';
import { answerRequests, titleRecord, withStatus } from '../../test/fakeApi.js';
import { installHostFiles } from '../../test/hostFiles.js';
import { renderWithStore } from '../../test/renderWithStore.jsx';
import { preloadPlayer, whenIdle } from '../playerChunk.js';
import { HomePage } from './HomePage.jsx';

vi.mock('../playerChunk.js', () => ({ preloadPlayer: vi.fn(), whenIdle: vi.fn() }));

const PATHS = [
  'anime/filter?size=15&page=0&in_rotate=true',
  'anime/filter?size=15&page=0&uhd=true',
  'anime/filter?size=15&page=0&score_start=7&status=ongoing&kind=tv',
  'anime/filter?size=15&page=0&score_start=9',
];
const HEADINGS = ['Сейчас смотрят', 'Доступно в 4К', 'Онгоинги', 'Лучшее'];

const titles = (from, count) => Array.from({ length: count }, (_, i) => titleRecord(from + i));
const file = (records) => JSON.stringify(records, null, 2);

/** Per list: heading text, whether its spinner shows, and the ids of its cards. */
function lists(container) {
  const headings = [...container.querySelectorAll('.page-index > .index-page-block-title.wl')];
  return headings.map((heading) => ({
    heading: heading.textContent,
    busy: heading.querySelector('.loader') !== null,
    cards: [...heading.nextElementSibling.querySelectorAll('.index-block-content-element-info-title')].map((t) =>
      Number(t.textContent.replace('Тайтл ', '')),
    ),
  }));
}

let originalWidth;
beforeEach(() => {
  originalWidth = window.innerWidth;
  window.innerWidth = 1024;
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  window.innerWidth = originalWidth;
});

describe('HomePage', () => {
  it('shows each cached list first, then the answer, which refreshes the cache files', async () => {
    const host = installHostFiles({
      'home_0.json': file(titles(100, 2)),
      'home_2.json': file(titles(300, 1)),
      'animes.json': file([titleRecord(200, { titles: { russian: 'Кешированный' } })]),
    });
    const held = PATHS.map(() => deferred());
    const api = answerRequests(Object.fromEntries(PATHS.map((p, i) => [p, held[i].promise])));

    const { container, state } = renderWithStore(<HomePage />);

    // Cached content and spinners while the service has not answered.
    await waitFor(() =>
      expect(lists(container)).toEqual([
        { heading: HEADINGS[0], busy: true, cards: [100, 101] },
        { heading: HEADINGS[1], busy: true, cards: [] },
        { heading: HEADINGS[2], busy: true, cards: [300] },
        { heading: HEADINGS[3], busy: true, cards: [] },
      ]),
    );
    // The requests go out once the cached lists are read, which under load can be a task later.
    await waitFor(() => expect(api.paths()).toEqual(PATHS));

    held[0].resolve(titles(200, 3));
    held[1].resolve(titles(210, 1));
    held[2].resolve([]); // an empty answer empties the list
    held[3].resolve(withStatus(403)); // a refusal keeps the spinner
    await waitFor(() =>
      expect(lists(container)).toEqual([
        { heading: HEADINGS[0], busy: false, cards: [200, 201, 202] },
        { heading: HEADINGS[1], busy: false, cards: [210] },
        { heading: HEADINGS[2], busy: false, cards: [] },
        { heading: HEADINGS[3], busy: true, cards: [] },
      ]),
    );

    expect(state().homePageLists.map((b) => [b.title, b.animes.length])).toEqual(
      expect.arrayContaining([[HEADINGS[0], 3], [HEADINGS[1], 1], [HEADINGS[2], 0]]),
    );
    await waitFor(() => expect(host.json('home_2.json')).toEqual([]));
    expect(host.json('home_0.json')).toEqual(titles(200, 3));
    expect(host.json('home_1.json')).toEqual(titles(210, 1));
    expect(host.files.has('home_3.json')).toBe(false);
    // New titles join the title cache; a cached one is not replaced.
    await waitFor(() => expect(host.json('animes.json').map((t) => t.id).sort()).toEqual([200, 201, 202, 210]));
    expect(host.json('animes.json').find((t) => t.id === 200).titles.russian).toBe('Кешированный');
  });

  it('a refused request keeps the cached cards and the spinner', async () => {
    installHostFiles({ 'home_3.json': file(titles(1, 2)) });
    const api = answerRequests(Object.fromEntries(PATHS.map((p) => [p, withStatus(404)])));

    const { container } = renderWithStore(<HomePage />);

    await waitFor(() => expect(api.requests).toHaveLength(4));
    await waitFor(() => expect(console.error).toHaveBeenCalledTimes(4 + 3)); // three missing cache files, four failures
    expect(lists(container)[3]).toEqual({ heading: HEADINGS[3], busy: true, cards: [1, 2] });
    expect(container.querySelector('.connection-message')).toBeNull();
  });

  it('leaves out cached titles a card cannot show; the answer then replaces the list', async () => {
    const broken = titleRecord(2, { titles: { russian: { text: 'Тайтл 2' } } });
    installHostFiles({ 'home_1.json': file([titleRecord(1), broken, 'no title', titleRecord(3)]) });
    const held = deferred();
    answerRequests(Object.fromEntries(PATHS.map((p, i) => [p, i === 1 ? held.promise : []])));

    const { container } = renderWithStore(<HomePage />);

    await waitFor(() => expect(lists(container)[1]).toEqual({ heading: HEADINGS[1], busy: true, cards: [1, 3] }));
    held.resolve(titles(2, 1));
    await waitFor(() => expect(lists(container)[1]).toEqual({ heading: HEADINGS[1], busy: false, cards: [2] }));
  });

  // Either way of not reaching the service: no answer at all, or a 5xx.
  it.each([
    ['no answer', () => new Error('connect ECONNREFUSED')],
    ['a 502', () => withStatus(502)],
  ])('%s ends the spinners in one connection message, and the lists load again once the service is back', async (_, failure) => {
    installHostFiles({ 'home_3.json': file(titles(1, 2)) });
    let down = true;
    const table = {};
    PATHS.forEach((path, i) => {
      Object.defineProperty(table, path, { enumerable: true, get: () => (down ? failure() : titles(i * 100, 1)) });
    });
    const api = answerRequests(table);

    const { container } = renderWithStore(<HomePage />);
    const messages = () => [...container.querySelectorAll('.connection-message')].map((m) => m.textContent);

    await waitFor(() => expect(messages()).toEqual([CONNECTION_MESSAGE]));
    await waitFor(() => expect(lists(container).map((l) => l.busy)).toEqual([false, false, false, false]));
    expect(lists(container)[3].cards).toEqual([1, 2]); // the cached cards stay
    expect(api.requests).toHaveLength(4);

    down = false;
    act(() => serviceConnection.answered()); // e.g. the events socket connected again
    await waitFor(() =>
      expect(lists(container).map((l) => [l.busy, l.cards])).toEqual([
        [false, [0]],
        [false, [100]],
        [false, [200]],
        [false, [300]],
      ]),
    );
    expect(messages()).toEqual([]);
    expect(api.requests).toHaveLength(8);
  });

  it('shows two rows of cards for the window width and follows resizing', async () => {
    installHostFiles();
    answerRequests(Object.fromEntries(PATHS.map((p, i) => [p, titles(i * 100, 15)])));
    const added = vi.spyOn(window, 'addEventListener');
    const removed = vi.spyOn(window, 'removeEventListener');

    const { container, unmount } = renderWithStore(<HomePage />);
    const counts = () => lists(container).map((l) => l.cards.length);
    await waitFor(() => expect(counts()).toEqual([6, 6, 6, 6]));

    for (const [width, cards] of [[1901, 10], [1900, 8], [500, 2], [501, 4], [1024, 6]]) {
      window.innerWidth = width;
      act(() => window.dispatchEvent(new Event('resize')));
      expect(counts()).toEqual([cards, cards, cards, cards]);
    }
    // The first cards of each list are the first records of its answer.
    expect(lists(container)[1].cards).toEqual([100, 101, 102, 103, 104, 105]);

    const listeners = added.mock.calls.filter(([type]) => type === 'resize').map(([, fn]) => fn);
    unmount();
    const gone = removed.mock.calls.filter(([type]) => type === 'resize').map(([, fn]) => fn);
    expect(listeners.length).toBeGreaterThan(0);
    expect(gone).toEqual(expect.arrayContaining(listeners));
  });

  it('shows the lists the store already holds before anything is read', () => {
    installHostFiles();
    answerRequests(Object.fromEntries(PATHS.map((p) => [p, deferred().promise])));
    const kept = HEADINGS.map((title, i) => ({ title, animes: titles(i * 10, 3) }));

    const { container } = renderWithStore(<HomePage />, { common: { homePageLists: [...kept].reverse() } });

    expect(lists(container).map((l) => l.cards)).toEqual(kept.map((b) => b.animes.map((t) => t.id)));
  });

  it('tells Discord what the user does, naming the website host', async () => {
    const host = installHostFiles();
    answerRequests(Object.fromEntries(PATHS.map((p) => [p, []])));

    renderWithStore(<HomePage />);

    await waitFor(() =>
      expect(host.sent.filter((c) => c.cmd === 'update_rich_presence').map((c) => c.args)).toEqual([
        { details: 'Смотрит аниме в 4К', stateText: 'на 127.0.0.1', largeImage: 'your_image_key' },
      ]),
    );
  });

  it('asks for the player once the browser is idle after the page, and not after leaving it', () => {
    installHostFiles();
    answerRequests(Object.fromEntries(PATHS.map((p) => [p, deferred().promise])));
    const cancel = vi.fn();
    whenIdle.mockReset().mockReturnValue(cancel);

    const { unmount } = renderWithStore(<HomePage />);

    expect(whenIdle).toHaveBeenCalledWith(preloadPlayer);
    // Only the one of the mounted page is still waiting (strict mode mounts twice).
    expect(cancel).toHaveBeenCalledTimes(whenIdle.mock.calls.length - 1);
    unmount();
    expect(cancel).toHaveBeenCalledTimes(whenIdle.mock.calls.length);
  });
});
