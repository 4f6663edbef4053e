import { waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../api/apiClient.js';
import { answerRequests, deferred, requestedPaths, titleRecord } from '../../components/fakeApi.testkit.js';
import { installHostFiles } from '../../persist/hostFiles.testkit.js';
import { renderWithStore } from '../../test/renderWithStore.jsx';
import { LibraryPage } from './LibraryPage.jsx';

vi.mock('../../api/apiClient.js', () => ({ apiClient: { get: vi.fn() } }));

const ids = (from, count) => Array.from({ length: count }, (_, i) => from + i);
const cards = (container) =>
  [...container.querySelectorAll('.index-block-content .index-block-content-element-info-title')].map((t) => t.textContent);
const busy = (container) => container.querySelector('.search-page-block-title .search_loader .loader') !== null;

beforeEach(() => {
  apiClient.get.mockReset();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('LibraryPage', () => {
  it('asks for the first 15 of 20 watched titles and shows the answer in its own order', async () => {
    const host = installHostFiles();
    const titles = deferred();
    const asked = `anime/ids?ids=${ids(101, 15).join(',')}`;
    answerRequests(apiClient.get, { 'episodes/saves/recently': ids(101, 20), [asked]: titles.promise });

    const { container } = renderWithStore(<LibraryPage />);
    const heading = container.querySelector('.index-page-block-title.search-page-block-title');
    expect(heading.firstChild.textContent).toBe('Недавно смотрели');
    expect(busy(container)).toBe(true);

    await waitFor(() => expect(requestedPaths(apiClient.get)).toEqual(['episodes/saves/recently', asked]));
    titles.resolve([titleRecord(103), titleRecord(101)]);
    await waitFor(() => expect(cards(container)).toEqual(['Тайтл 103', 'Тайтл 101']));
    expect(busy(container)).toBe(false);
    expect(host.writes('animes.json')).toEqual([]);
  });

  it('an empty history asks for an empty id list and shows what comes', async () => {
    installHostFiles();
    answerRequests(apiClient.get, { 'episodes/saves/recently': [], 'anime/ids?ids=': [] });
    const { container } = renderWithStore(<LibraryPage />);
    await waitFor(() => expect(busy(container)).toBe(false));
    expect(requestedPaths(apiClient.get)).toEqual(['episodes/saves/recently', 'anime/ids?ids=']);
    expect(cards(container)).toEqual([]);
  });

  it.each([
    ['the history', { 'episodes/saves/recently': new Error('Request failed with status code 401') }, ['episodes/saves/recently']],
    ['the titles', { 'episodes/saves/recently': [4, 5], 'anime/ids?ids=4,5': new Error('Network Error') }, ['episodes/saves/recently', 'anime/ids?ids=4,5']],
  ])('a failure of %s ends loading with the heading only', async (_, table, paths) => {
    installHostFiles();
    answerRequests(apiClient.get, table);
    const { container } = renderWithStore(<LibraryPage />);
    await waitFor(() => expect(busy(container)).toBe(false));
    expect(requestedPaths(apiClient.get)).toEqual(paths);
    expect(cards(container)).toEqual([]);
  });
});
