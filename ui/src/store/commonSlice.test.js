import { describe, expect, it } from 'vitest';
import * as slice from './commonSlice.js';
import * as selectors from './selectors.js';
import { storeWith } from '../test/renderWithStore.jsx';
import { createAppStore, exposeStoreForAutomation } from './store.js';

const fields = (store) => store.getState().common.common;

describe('store slice common', () => {
  it('a fresh store shows the home page outside full screen, with no parameters, no user and nothing loaded', () => {
    const state = createAppStore().getState();
    expect(selectors.selectCurrentPage(state)).toBe('index');
    expect(selectors.selectCurrentPageLoading(state)).toBe('index');
    expect(selectors.selectPageProps(state)).toEqual({});
    expect(selectors.selectFullscreen(state)).toBe(false);
    expect(selectors.selectUserInfo(state)).toBeUndefined();
    expect(selectors.selectHomePageLists(state)).toEqual([]);
    for (const name of ['selectCurrentAnime', 'selectCurrentEpisodes', 'selectCurrentEpisode', 'selectCurrentTranslation', 'selectPlayerMessage', 'selectInternetInfo']) {
      expect(selectors[name](state), name).toBeUndefined();
    }
  });

  // Action -> the one field it replaces with its payload.
  it.each([
    ['setFullscreen', 'fullscreen', true],
    ['setPage2', 'currentPage', 'friends'],
    ['setPageProps', 'pageProps', { id: 12, watch_save: { animeId: 12, episode: 3, time: 95 } }],
    ['setCurrentAnime', 'currentAnime', { id: 12, title: 'A' }],
    ['setCurrentEpisodes', 'currentEpisodes', [{ number: 1 }, { number: 2 }]],
    ['setCurrentEpisode', 'currentEpisode', { number: 2 }],
    ['setCurrentTranslation', 'currentTranslation', { id: 7, name: 'AniDub' }],
    ['setPlayerMessage', 'playerMessage', ''],
    ['setUserInfo', 'userInfo', { id: 1, username: 'mira', level: 3 }],
    ['setInternetInfo', 'internetInfo', { country: 'RU', city: 'Omsk', ip: '10.0.0.1' }],
  ])('%s stores its payload as given in %s and touches nothing else', (name, field, payload) => {
    const store = createAppStore();
    const before = fields(store);

    store.dispatch(slice[name](payload));

    expect(fields(store)[field]).toBe(payload);
    expect({ ...fields(store), [field]: before[field] }).toStrictEqual(before);
  });

  it('setPageProps replaces the parameters whole, and undefined clears them', () => {
    const store = createAppStore();
    store.dispatch(slice.setPageProps({ id: 5, extra: true }));
    store.dispatch(slice.setPageProps({ username: 'mira' }));
    expect(fields(store).pageProps).toStrictEqual({ username: 'mira' });
    store.dispatch(slice.setPageProps(undefined));
    expect(fields(store).pageProps).toBeUndefined();
  });

  it('setPage shows the loading page and remembers the target; setPage2 ends the switch', () => {
    const store = createAppStore();
    store.dispatch(slice.setPageProps({ id: 3 }));

    store.dispatch(slice.setPage('anime'));
    expect(fields(store)).toMatchObject({ currentPage: 'loading', currentPageLoading: 'anime', pageProps: { id: 3 } });

    store.dispatch(slice.setPage2('anime'));
    expect(fields(store)).toMatchObject({ currentPage: 'anime', currentPageLoading: 'anime' });
  });

  it('addHomeBlock appends new titles and moves a replaced title to the end', () => {
    const store = createAppStore();
    const block = (title, ids) => ({ title, animes: ids.map((id) => ({ id })) });
    const popular = block('Популярное', [1]);
    const fresh = block('Новинки', [2]);
    const ongoing = block('Онгоинги', [3]);
    for (const b of [popular, fresh, ongoing]) store.dispatch(slice.addHomeBlock(b));
    expect(fields(store).homePageLists).toEqual([popular, fresh, ongoing]);

    const popularAgain = block('Популярное', [4, 5]);
    store.dispatch(slice.addHomeBlock(popularAgain));

    const lists = fields(store).homePageLists;
    expect(lists.map((b) => b.title)).toEqual(['Новинки', 'Онгоинги', 'Популярное']);
    expect(lists[2]).toBe(popularAgain);
  });

  it('addHomeBlock removes every block of the same title, not only the first', () => {
    const twice = { title: 'Дубль', animes: [] };
    const store = storeWith({ homePageLists: [twice, { title: 'Другое', animes: [] }, twice] });
    const latest = { title: 'Дубль', animes: [{ id: 9 }] };

    store.dispatch(slice.addHomeBlock(latest));

    expect(fields(store).homePageLists).toEqual([{ title: 'Другое', animes: [] }, latest]);
  });

  it('addHomeBlock refuses a missing block and keeps the lists as they were', () => {
    const store = createAppStore();
    const kept = { title: 'Новинки', animes: [] };
    store.dispatch(slice.addHomeBlock(kept));

    expect(() => store.dispatch(slice.addHomeBlock(undefined))).toThrow(TypeError);
    expect(fields(store).homePageLists).toEqual([kept]);
  });
});

describe('selectors', () => {
  // One selector per field, each reading through common twice.
  const table = [
    ['selectFullscreen', 'fullscreen'],
    ['selectCurrentPage', 'currentPage'],
    ['selectCurrentPageLoading', 'currentPageLoading'],
    ['selectPageProps', 'pageProps'],
    ['selectCurrentAnime', 'currentAnime'],
    ['selectCurrentEpisodes', 'currentEpisodes'],
    ['selectCurrentEpisode', 'currentEpisode'],
    ['selectCurrentTranslation', 'currentTranslation'],
    ['selectPlayerMessage', 'playerMessage'],
    ['selectHomePageLists', 'homePageLists'],
    ['selectUserInfo', 'userInfo'],
    ['selectInternetInfo', 'internetInfo'],
  ];

  it('cover every field of the store', () => {
    expect(table.map(([, field]) => field).sort()).toEqual(Object.keys(slice.initialCommonState).sort());
    expect(Object.keys(selectors).sort()).toEqual(table.map(([name]) => name).sort());
  });

  it.each(table)('%s reads %s', (name, field) => {
    const distinct = Object.fromEntries(Object.keys(slice.initialCommonState).map((key) => [key, { from: key }]));
    const state = { common: { common: distinct } };
    expect(selectors[name](state)).toBe(distinct[field]);
  });
});

describe('store exposure for end-to-end runs', () => {
  it.each([
    [true, true],
    [undefined, false],
    [false, false],
    ['true', false],
    [1, false],
  ])('with __HOST_AUTOMATION__ = %j the store is exposed: %s', (flag, exposed) => {
    if (flag !== undefined) window.__HOST_AUTOMATION__ = flag;
    const store = createAppStore();

    exposeStoreForAutomation(store);

    expect(window.__velmoraStore).toBe(exposed ? store : undefined);
  });
});
