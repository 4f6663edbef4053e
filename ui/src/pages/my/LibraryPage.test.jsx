import { act, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../../test/deferred.js';
import { serviceConnection } from '../../api/connection.js';
import { answerRequests, titleRecord, withStatus } from '../../test/fakeApi.js';
import { installHostFiles } from '../../test/hostFiles.js';
import { renderWithStore } from '../../test/renderWithStore.jsx';
import { LibraryPage } from './LibraryPage.jsx';

const ids = (from, count) => Array.from({ length: count }, (_, i) => from + i);
const cards = (container) =>
  [...container.querySelectorAll('.index-block-content .index-block-content-element-info-title')].map((t) => t.textContent);
const busy = (container) => container.querySelector('.search-page-block-title .search_loader .loader') !== null;

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('LibraryPage', () => {
  it('asks for the first 15 of 20 watched titles and shows the answer in its own order', async () => {
    const host = installHostFiles();
    const titles = deferred();
    const asked = `anime/ids?ids=${ids(101, 15).join(',')}`;
    const api = answerRequests({ 'episodes/saves/recently': ids(101, 20), [asked]: titles.promise });

    const { container } = renderWithStore(<LibraryPage />);
    const heading = container.querySelector('.index-page-block-title.search-page-block-title');
    expect(heading.firstChild.textContent).toBe('Недавно смотрели');
    expect(busy(container)).toBe(true);

    await waitFor(() => expect(api.paths()).toEqual(['episodes/saves/recently', asked]));
    titles.resolve([titleRecord(103), titleRecord(101)]);
    await waitFor(() => expect(cards(container)).toEqual(['Тайтл 103', 'Тайтл 101']));
    expect(busy(container)).toBe(false);
    expect(host.writes('animes.json')).toEqual([]);
  });

  it('an empty history asks for an empty id list and shows what comes', async () => {
    installHostFiles();
    const api = answerRequests({ 'episodes/saves/recently': [], 'anime/ids?ids=': [] });
    const { container } = renderWithStore(<LibraryPage />);
    await waitFor(() => expect(busy(container)).toBe(false));
    expect(api.paths()).toEqual(['episodes/saves/recently', 'anime/ids?ids=']);
    expect(cards(container)).toEqual([]);
  });

  it.each([
    ['the history', { 'episodes/saves/recently': withStatus(401) }, ['episodes/saves/recently']],
    ['the titles', { 'episodes/saves/recently': [4, 5], 'anime/ids?ids=4,5': withStatus(404) }, ['episodes/saves/recently', 'anime/ids?ids=4,5']],
  ])('a refusal of %s ends loading with the heading only', async (_, table, paths) => {
    installHostFiles();
    const api = answerRequests(table);
    const { container } = renderWithStore(<LibraryPage />);
    await waitFor(() => expect(busy(container)).toBe(false));
    expect(api.paths()).toEqual(paths);
    expect(cards(container)).toEqual([]);
    expect(container.querySelector('.connection-message')).toBeNull();
  });

  // Which request cannot reach the service, and how.
  it.each([
    ['the history', 'episodes/saves/recently', () => new Error('connect ECONNREFUSED')],
    ['the titles', 'anime/ids?ids=4,5', () => withStatus(500)],
  ])('when %s cannot be fetched the page says so instead of an empty history, and loads again once the service is back', async (_, failing, failure) => {
    installHostFiles();
    let down = true;
    const table = { 'episodes/saves/recently': [4, 5], 'anime/ids?ids=4,5': [titleRecord(4), titleRecord(5)] };
    const answer = table[failing];
    Object.defineProperty(table, failing, { get: () => (down ? failure() : answer) });
    answerRequests(table);
    const { container } = renderWithStore(<LibraryPage />);

    await waitFor(() => expect(container.querySelector('.connection-message')).not.toBeNull());
    expect(busy(container)).toBe(false);
    expect(container.querySelector('.index-block-content')).toBeNull();

    down = false;
    act(() => serviceConnection.answered());
    await waitFor(() => expect(cards(container)).toEqual(['Тайтл 4', 'Тайтл 5']));
    expect(container.querySelector('.connection-message')).toBeNull();
  });
});
