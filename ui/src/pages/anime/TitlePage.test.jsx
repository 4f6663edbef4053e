import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../../test/deferred.js';
import { serviceConnection } from '../../api/connection.js';
import { answerRequests, titleRecord, withStatus } from '../../test/fakeApi.js';
import { ALT_WEBSITE_URL, CORS_PROXY_URL } from '../../config.js';
import { setPageProps } from '../../store/commonSlice.js';
import { installHostFiles } from '../../test/hostFiles.js';
import { actionLog, renderWithStore } from '../../test/renderWithStore.jsx';
import { averageColourHex } from './posterColour.js';
import { preloadPlayer } from '../playerChunk.js';
import { TitlePage } from './TitlePage.jsx';

vi.mock('../playerChunk.js', () => ({ preloadPlayer: vi.fn() }));

// The page cannot read pixels in jsdom; the colour of a "loaded" poster is given here.
vi.mock('./posterColour.js', async (original) => ({ ...(await original()), averageColourHex: vi.fn() }));

const episode = (number, studios) => ({
  ID: 5000 + number,
  number,
  anime_id: 5,
  translations: Array.from({ length: studios }, (_, i) => ({ translation: { title: `Студия ${i}`, note: 'voice' } })),
});
const save = (number, time) => ({ episode: { anime_id: 5, number }, time });
const file = (records) => JSON.stringify(records, null, 2);

/** Answers for title 5: record, episodes, saved position (each overridable). */
function answers(overrides = {}) {
  return {
    'anime/ids?ids=5': [titleRecord(5)],
    'episodes/anime/5': [episode(1, 3), episode(2, 1)],
    'episodes/saves/anime/5?size=1': [],
    ...overrides,
  };
}

const q = (container, name) => container.querySelector(`.${name}`);
const text = (container, name) => q(container, name)?.textContent;

beforeEach(() => {
  averageColourHex.mockReset();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('TitlePage loading', () => {
  it('shows only the large loader until a record is known', () => {
    installHostFiles();
    answerRequests(answers({ 'anime/ids?ids=5': deferred().promise }));
    const { container } = renderWithStore(<TitlePage />, { common: { pageProps: { id: 5 } } });

    const loaders = container.querySelectorAll('.loader');
    expect(loaders).toHaveLength(1);
    expect(loaders[0].style.width).toBe('77px');
    expect(loaders[0].firstChild.style.border).toBe('5px solid rgb(170, 170, 170)'); // #aaa
    expect(q(container, 'title-content-title')).toBeNull();
  });

  it('shows the cached record at once, then the fresh one, which replaces it in the cache', async () => {
    const host = installHostFiles({
      'animes.json': file([titleRecord(5, { titles: { russian: 'Из кеша' } }), titleRecord(6)]),
    });
    const fresh = deferred();
    const api = answerRequests(answers({ 'anime/ids?ids=5': fresh.promise }));

    const { container, state } = renderWithStore(<TitlePage />, { common: { pageProps: { id: '5' } } });

    await waitFor(() => expect(text(container, 'title-content-title')).toBe('Из кеша'));
    fresh.resolve([titleRecord(5, { titles: { russian: 'Свежий' } })]);
    await waitFor(() => expect(text(container, 'title-content-title')).toBe('Свежий'));
    expect(state().currentAnime.titles.russian).toBe('Свежий');
    await waitFor(() => expect(host.json('animes.json').map((t) => [t.id, t.titles.russian])).toEqual([[6, 'Тайтл 6'], [5, 'Свежий']]));
    // One title request; the episodes again for the fresh record.
    await waitFor(() =>
      expect(api.paths().filter((p) => p.startsWith('episodes/anime'))).toEqual(['episodes/anime/5', 'episodes/anime/5']),
    );
    expect(api.paths().filter((p) => p.startsWith('anime/ids'))).toEqual(['anime/ids?ids=5']);
  });

  it('loads nothing when the store already holds the title, but still asks for episodes and the saved position', async () => {
    installHostFiles();
    const api = answerRequests(answers());

    renderWithStore(<TitlePage />, { common: { pageProps: { id: '5' }, currentAnime: titleRecord(5) } });

    await waitFor(() => expect(api.paths().sort()).toEqual(['episodes/anime/5', 'episodes/saves/anime/5?size=1']));
  });

  it('a refused title request without a cached record keeps the loader', async () => {
    installHostFiles();
    answerRequests(answers({ 'anime/ids?ids=5': withStatus(404) }));
    const { container } = renderWithStore(<TitlePage />, { common: { pageProps: { id: 5 } } });

    await waitFor(() => expect(console.error).toHaveBeenCalledWith('Title 5 failed to load:', expect.any(Error)));
    expect(container.querySelector('.loader').style.width).toBe('77px');
    expect(q(container, 'connection-message')).toBeNull();
  });

  it('without a connection and a cached record the loader ends in the connection message; the title loads once the service is back', async () => {
    installHostFiles();
    let down = true;
    const table = answers();
    for (const path of Object.keys(table)) {
      const answer = table[path];
      Object.defineProperty(table, path, { get: () => (down ? new Error('connect ECONNREFUSED') : answer) });
    }
    const api = answerRequests(table);
    const { container } = renderWithStore(<TitlePage />, { common: { pageProps: { id: 5 } } });

    await waitFor(() => expect(q(container, 'connection-message')).not.toBeNull());
    expect(container.querySelector('.loader')).toBeNull();

    down = false;
    act(() => serviceConnection.answered());
    await waitFor(() => expect(text(container, 'title-content-title')).toBe('Тайтл 5'));
    await waitFor(() => expect(container.querySelectorAll('.immersive-list-anime-page-episodes-episode')).toHaveLength(2));
    expect(q(container, 'connection-message')).toBeNull();
    expect(api.paths().filter((p) => p === 'anime/ids?ids=5')).toHaveLength(2);
  });

  it('a second title opened while the first still loads wins, even when the first answers last', async () => {
    installHostFiles();
    const first = deferred();
    const api = answerRequests({
      'anime/ids?ids=1': first.promise,
      'anime/ids?ids=2': [titleRecord(2)],
      'episodes/anime/2': [episode(1, 2)],
      'episodes/saves/anime/2?size=1': [],
    });
    const { container, store, state } = renderWithStore(<TitlePage />, { common: { pageProps: { id: 1 } } });
    await waitFor(() => expect(api.paths()).toEqual(['anime/ids?ids=1']));

    act(() => {
      store.dispatch(setPageProps({ id: 2 }));
    });
    await waitFor(() => expect(text(container, 'title-content-title')).toBe('Тайтл 2'));
    first.resolve([titleRecord(1)]);
    await act(async () => {});

    expect(text(container, 'title-content-title')).toBe('Тайтл 2');
    expect(state().currentAnime.id).toBe(2);
    expect(text(container, 'watch_button')).toBe('Смотреть');
    expect(api.aborted.map((r) => r.url)).toEqual(['anime/ids?ids=1']);
  });
});

describe('TitlePage head', () => {
  const show = (fields, common = {}) => {
    installHostFiles();
    const anime = titleRecord(5, fields);
    answerRequests(answers({ 'anime/ids?ids=5': [anime] }));
    return renderWithStore(<TitlePage />, { common: { pageProps: { id: 5 }, currentAnime: anime, ...common } });
  };

  it.each([
    ['4K, two genres and the year', { uhd: true, genres: [{ name: 'Экшен' }, { name: 'Драма' }, { name: 'Меха' }], season: 'fall_2025' }, ['4K', 'Экшен/Драма', '2025']],
    ['HD, an empty genre tag, no year', { uhd: false, genres: [], season: 'tba' }, ['HD', '', '']],
  ])('tags row: %s', (_, fields, tags) => {
    const { container } = show(fields);
    expect([...q(container, 'title-content-tags').children].map((t) => [t.className, t.textContent])).toEqual([
      ['title-content-tags-uhd', tags[0]],
      ['title-content-tags-tag', tags[1]],
      ['title-content-tags-tag', tags[2]],
    ]);
  });

  it.each([
    ['[character=1]Мио[/character] ищет книги.', 'Мио ищет книги.'],
    ['', 'Нет описания'],
  ])('synopsis of %j reads %j', (description, shown) => {
    const { container } = show({ description });
    expect(text(container, 'title-content-desc')).toBe(shown);
  });

  it.each([
    ['a banned title while the country is unknown', true, undefined, true],
    ['a banned title in "ru"', true, { country: 'ru' }, true],
    ['a banned title in "de"', true, { country: 'de' }, false],
    ['a title that is not banned in "RU"', false, { country: 'RU' }, false],
  ])('%s shows the notice: %s', (_, banned, internetInfo, notice) => {
    const { container } = show({ banned }, { internetInfo });
    const buttons = q(container, 'horizontal_buttons');
    if (notice) {
      expect([...buttons.children].map((c) => [c.className, c.textContent])).toEqual([
        ['ban_alert', 'Данное аниме недоступно для просмотра в России и странах СНГ'],
      ]);
    } else {
      expect([...buttons.children].map((c) => c.className)).toEqual(['watch_button', 'watch_button2']);
    }
  });

  it('"Открыть на сайте" opens the title on the website', async () => {
    show({});
    const host = installHostFiles(); // a fresh host that has seen nothing yet
    fireEvent.click(screen.getByText('Открыть на сайте'));
    await waitFor(() =>
      expect(host.sent).toEqual([{ cmd: 'plugin:opener|open_path', args: { path: `${ALT_WEBSITE_URL}/anime/5` }, options: undefined }]),
    );
  });

  it('a poster that fails to load becomes a neutral placeholder, and no colour is read from the placeholder', async () => {
    averageColourHex.mockReturnValue('#808080');
    const { container } = show({ poster: 'https://cdn.example/posters/5.jpg' });
    fireEvent.error(q(container, 'immersive-list-anime-poster'));

    const poster = q(container, 'immersive-list-anime-poster');
    expect(poster.classList.contains('image-placeholder')).toBe(true);
    expect(poster.getAttribute('src')).toMatch(/^data:image\/svg\+xml,/);
    fireEvent.load(poster); // the placeholder itself loads
    await act(async () => {});
    expect(averageColourHex).not.toHaveBeenCalled();
    expect(q(container, 'immersive-list-bg').style.background).toBe('');
  });

  it('reads the poster through the CORS proxy and tints both gradients with its colour once loaded', async () => {
    averageColourHex.mockReturnValue('#808080');
    const { container } = show({ poster: 'https://cdn.example/posters/5.jpg' });
    const poster = q(container, 'immersive-list-anime-poster');
    expect(poster.getAttribute('src')).toBe(`${CORS_PROXY_URL}cdn.example/posters/5.jpg`);
    expect(poster.crossOrigin).toBe('anonymous');
    expect(q(container, 'immersive-list-bg').style.background).toBe('');

    fireEvent.load(poster);

    await waitFor(() =>
      expect(q(container, 'immersive-list-bg').style.background).toBe('linear-gradient(rgb(51, 51, 51) 36%, rgb(23, 23, 23))') // to #171717,
    );
    expect(q(container, 'immersive-list-anime-page-title-content').style.background).toBe(
      'linear-gradient(rgb(51, 51, 51), rgb(44, 44, 44))',
    );
    expect(averageColourHex).toHaveBeenCalledWith(poster);
  });

  it('a click on the poster opens the full view; a click on the view closes it', () => {
    const { container } = show({});
    const view = q(container, 'immersive-list-anime-poster-full-view-cont');
    expect(view).toHaveClass('hidden');
    expect(view.querySelector('.immersive-list-anime-poster-full-view').getAttribute('src')).toBe(
      `${CORS_PROXY_URL}cdn.example/posters/5.jpg`,
    );
    fireEvent.click(q(container, 'immersive-list-anime-poster'));
    expect(view).not.toHaveClass('hidden');
    fireEvent.click(view);
    expect(view).toHaveClass('hidden');
  });
});

describe('TitlePage playback buttons', () => {
  const open = (overrides) => {
    installHostFiles();
    const api = answerRequests(answers(overrides));
    return { api, ...renderWithStore(<TitlePage />, { common: { pageProps: { id: 5 }, currentAnime: titleRecord(5) } }) };
  };
  const playerActions = (actions) => actionLog(actions).filter(([type]) => type !== 'common/setCurrentAnime');

  it.each([
    ['a saved position', '3 эп. (01:05)', [save(3, 65)], { animeId: 5, episode: 3, time: 65 }],
    ['no saved position', 'Смотреть', [], undefined],
    ['a failed request', 'Смотреть', new Error('Request failed with status code 401'), undefined],
  ])('with %s the button reads %j and opens the player with that position', async (_, label, answer, watchSave) => {
    const { api, container, actions } = open({ 'episodes/saves/anime/5?size=1': answer });
    await waitFor(() => expect(api.paths()).toContain('episodes/saves/anime/5?size=1'));
    await waitFor(() => expect(text(container, 'watch_button')).toBe(label));

    fireEvent.click(q(container, 'watch_button'));

    expect(playerActions(actions)).toEqual([
      ['common/setPageProps', { id: 5, watch_save: watchSave }],
      ['common/setPage', 'player'],
    ]);
  });

  it('lists the episodes after their loader; a row opens the player at the start of that episode', async () => {
    const list = deferred();
    const { container, actions } = open({ 'episodes/anime/5': list.promise });

    const loader = q(container, 'immersive-list-anime-page-episodes-loader');
    expect(loader.querySelector('.loader').style.width).toBe('44px');
    expect(loader.querySelector('.loader_circle').style.border).toBe('5px solid rgb(136, 136, 136)'); // #888
    list.resolve([episode(1, 3), episode(2, 1), episode(4, 0)]);

    await waitFor(() => expect(container.querySelectorAll('.immersive-list-anime-page-episodes-episode')).toHaveLength(3));
    expect(q(container, 'immersive-list-anime-page-episodes-loader')).toBeNull();
    const rows = [...container.querySelectorAll('.immersive-list-anime-page-episodes-episode')];
    expect(rows.map((r) => r.textContent)).toEqual(['11 эпизод3 озвучек', '22 эпизод1 озвучек', '34 эпизод0 озвучек']);

    fireEvent.click(rows[2]);

    expect(playerActions(actions)).toEqual([
      ['common/setPageProps', { id: 5, watch_save: { animeId: 5, episode: 4, time: 0 } }],
      ['common/setPage', 'player'],
    ]);
  });

  it('the pointer on the watch button or an episode row loads the player ahead of the click', async () => {
    const { container } = open();
    await waitFor(() => expect(container.querySelectorAll('.immersive-list-anime-page-episodes-episode')).toHaveLength(2));
    preloadPlayer.mockClear();

    fireEvent.pointerEnter(q(container, 'watch_button'));
    expect(preloadPlayer).toHaveBeenCalledTimes(1);
    fireEvent.pointerEnter(container.querySelectorAll('.immersive-list-anime-page-episodes-episode')[1]);
    expect(preloadPlayer).toHaveBeenCalledTimes(2);
  });

  it('a refused episode request ends the loader and leaves the list empty', async () => {
    const { container } = open({ 'episodes/anime/5': withStatus(404) });
    await waitFor(() => expect(q(container, 'immersive-list-anime-page-episodes-loader')).toBeNull());
    expect(q(container, 'immersive-list-anime-page-episodes').children).toHaveLength(0);
  });

  it.each([
    ['no answer', new Error('connect ECONNREFUSED')],
    ['a 500', withStatus(500)],
  ])('an episode request with %s ends the loader in the connection message, not an empty list', async (_, failure) => {
    const { container } = open({ 'episodes/anime/5': failure });
    await waitFor(() => expect(q(container, 'immersive-list-anime-page-episodes-loader')).toBeNull());
    const area = q(container, 'immersive-list-anime-page-episodes');
    expect([...area.children].map((child) => child.className)).toEqual(['connection-message']);
  });
});
