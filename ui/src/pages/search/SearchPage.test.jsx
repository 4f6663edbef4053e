import { act, fireEvent } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../../test/deferred.js';
import { serviceConnection } from '../../api/connection.js';
import { answerRequests, titleRecord, withStatus } from '../../test/fakeApi.js';
import { installHostFiles } from '../../test/hostFiles.js';
import { actionLog, renderWithStore } from '../../test/renderWithStore.jsx';
import { searchPath } from '../../api/search.js';
import { SearchPage } from './SearchPage.jsx';

const wait = (ms) => act(() => vi.advanceTimersByTimeAsync(ms));

function renderSearch() {
  const rendered = renderWithStore(<SearchPage />);
  const field = rendered.container.querySelector('input.search_input');
  const heading = () => rendered.container.querySelector('.index-page-block-title.search-page-block-title');
  return {
    ...rendered,
    type: (value) => fireEvent.change(field, { target: { value } }),
    headingText: () => heading().firstChild.textContent,
    busy: () => heading().querySelector('.search_loader .loader') !== null,
    cards: () => [...rendered.container.querySelectorAll('.index-block-content .index-block-content-element-info-title')].map((t) => t.textContent),
    recent: () => [...rendered.container.querySelectorAll('.search_recent_element_title')].map((t) => t.textContent),
  };
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('SearchPage delayed search', () => {
  it('only a pause of 1.5 s sends a request: abc, pause, then def within a second sends two', async () => {
    installHostFiles();
    const api = answerRequests({ [searchPath('abc')]: [titleRecord(1)], [searchPath('abcdef')]: [titleRecord(2)] });
    const page = renderSearch();

    page.type('a');
    await wait(400);
    page.type('ab');
    await wait(400);
    page.type('abc');
    await wait(1499);
    expect(api.requests).toEqual([]);
    await wait(1);
    expect(api.paths()).toEqual(['anime/search?keyword=abc&limit=10&page=0']);

    for (const text of ['abcd', 'abcde', 'abcdef']) {
      page.type(text);
      await wait(300);
    }
    await wait(1199);
    expect(api.requests).toHaveLength(1);
    await wait(1);
    expect(api.paths()).toEqual([
      'anime/search?keyword=abc&limit=10&page=0',
      'anime/search?keyword=abcdef&limit=10&page=0',
    ]);
    await wait(5000);
    expect(api.requests).toHaveLength(2);
    expect(page.cards()).toEqual(['Тайтл 2']);
  });

  it('clearing the field cancels the pending search and shows the recent list again', async () => {
    installHostFiles();
    localStorage.setItem('search_recent', JSON.stringify([{ anime_id: 7, title: 'Сад семи лун', pic: 'p7' }]));
    const api = answerRequests({ [searchPath('сад')]: [titleRecord(7)] });
    const page = renderSearch();

    page.type('сад');
    await wait(1500);
    expect(page.cards()).toEqual(['Тайтл 7']);
    expect(page.recent()).toEqual([]);

    page.type('сад с');
    await wait(1000);
    page.type('');
    await wait(3000);

    expect(api.paths()).toEqual([searchPath('сад')]);
    expect(page.cards()).toEqual([]);
    expect(page.recent()).toEqual(['Сад семи лун']);
    expect(page.busy()).toBe(false);
    expect(page.headingText()).toBe('Начните писать');
  });

  it('a text with "&" and "#" is sent whole as the keyword', async () => {
    installHostFiles();
    const api = answerRequests({ 'anime/search?keyword=a%26b%23c%20d&limit=10&page=0': [] });
    const page = renderSearch();
    page.type('a&b#c d');
    await wait(1500);
    expect(api.paths()).toEqual(['anime/search?keyword=a%26b%23c%20d&limit=10&page=0']);
  });

  it('shows the typed text and a loader while busy, then the cards, which join the title cache', async () => {
    const host = installHostFiles({ 'animes.json': JSON.stringify([titleRecord(1)]) });
    const answer = deferred();
    answerRequests({ [searchPath('клинок')]: answer.promise });
    const page = renderSearch();
    expect(page.headingText()).toBe('Начните писать');
    expect(page.busy()).toBe(false);

    page.type('клинок');
    expect(page.headingText()).toBe('Поиск "клинок":');
    expect(page.busy()).toBe(true);
    expect(page.container.querySelector('.search_loader .loader').style.width).toBe('28px');
    await wait(1500);
    expect(page.busy()).toBe(true);

    answer.resolve([titleRecord(1), titleRecord(4)]);
    await wait(0);
    expect(page.busy()).toBe(false);
    expect(page.cards()).toEqual(['Тайтл 1', 'Тайтл 4']);
    await vi.waitFor(() => expect(host.json('animes.json').map((t) => t.id)).toEqual([4, 1]));
  });

  it('a refused search clears the loader and keeps the previous results', async () => {
    installHostFiles();
    answerRequests({ [searchPath('кафе')]: [titleRecord(12)], [searchPath('кафе п')]: withStatus(400) });
    const page = renderSearch();
    page.type('кафе');
    await wait(1500);
    page.type('кафе п');
    await wait(1500);
    expect(page.busy()).toBe(false);
    expect(page.cards()).toEqual(['Тайтл 12']);
    expect(page.container.querySelector('.connection-message')).toBeNull();
  });

  it.each([
    ['no answer', () => new Error('connect ECONNREFUSED')],
    ['a 503', () => withStatus(503)],
  ])('a search with %s shows the connection message, not "nothing found", and is made again once the service is back', async (_, failure) => {
    installHostFiles();
    let down = true;
    const api = answerRequests({
      get [searchPath('кафе')]() {
        return down ? failure() : [titleRecord(12)];
      },
    });
    const page = renderSearch();
    page.type('кафе');
    await wait(1500);
    expect(page.busy()).toBe(false);
    expect(page.headingText()).toBe('Поиск "кафе":');
    expect(page.container.querySelectorAll('.connection-message')).toHaveLength(1);
    expect(page.container.querySelector('.index-block-content')).toBeNull();

    down = false;
    act(() => serviceConnection.answered());
    await wait(0);
    expect(page.cards()).toEqual(['Тайтл 12']);
    expect(page.container.querySelector('.connection-message')).toBeNull();
    expect(api.paths()).toEqual([searchPath('кафе'), searchPath('кафе')]);
  });

  it('a search pending when the page is left is still sent and still fills the title cache', async () => {
    const host = installHostFiles();
    const api = answerRequests({ [searchPath('орбита')]: [titleRecord(20)] });
    const page = renderSearch();
    page.type('орбита');
    page.unmount();
    await wait(1500);
    expect(api.paths()).toEqual([searchPath('орбита')]);
    await vi.waitFor(() => expect(host.json('animes.json').map((t) => t.id)).toEqual([20]));
  });
});

describe('SearchPage recent list', () => {
  const stored = [
    { anime_id: 3, title: 'Последний поезд до Аоямы', pic: 'https://cdn.example/3.jpg' },
    { anime_id: 9, title: 'Тени над Киото', pic: 'https://cdn.example/9.jpg' },
  ];

  it('opens an entry as a title and moves it to the front of the stored list', () => {
    installHostFiles();
    localStorage.setItem('search_recent', JSON.stringify(stored));
    const page = renderSearch();
    expect(page.recent()).toEqual(['Последний поезд до Аоямы', 'Тени над Киото']);
    expect(page.container.querySelector('.search_recent_element_pic').style.backgroundImage).toBe('url("https://cdn.example/3.jpg")');

    fireEvent.click(page.container.querySelectorAll('.search_recent_element_left')[1]);

    expect(actionLog(page.actions)).toEqual([
      ['common/setCurrentAnime', undefined],
      ['common/setPageProps', { id: 9 }],
      ['common/setPage', 'anime'],
    ]);
    expect(JSON.parse(localStorage.getItem('search_recent')).map((e) => e.anime_id)).toEqual([9, 3]);
  });

  it('deletes an entry from the screen and from storage, so the next visit does not show it', () => {
    installHostFiles();
    localStorage.setItem('search_recent', JSON.stringify(stored));
    const page = renderSearch();

    const button = page.container.querySelectorAll('.search_recent_element_delete')[0];
    expect(button.textContent).toBe('close');
    fireEvent.click(button);

    expect(page.recent()).toEqual(['Тени над Киото']);
    page.unmount();
    expect(renderSearch().recent()).toEqual(['Тени над Киото']);
  });
});
