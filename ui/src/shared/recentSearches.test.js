import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installHostFiles } from '../test/hostFiles.js';
import { addRecentSearch, getRecentSearches, removeRecentSearch } from './recentSearches.js';

const entry = (id) => ({ anime_id: id, title: `Аниме ${id}`, pic: `http://127.0.0.1:47380/media/p/${id}.jpg` });
const ids = () => getRecentSearches().map((e) => e.anime_id);

describe('recent searches', () => {
  let host;
  beforeEach(() => {
    localStorage.clear();
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
    host = installHostFiles();
  });

  it('keeps the newest first, moves a repeated title to the front and holds at most 5', () => {
    for (const id of [1, 2, 3, 4, 5]) addRecentSearch(id, `Аниме ${id}`, entry(id).pic);
    expect(ids()).toEqual([5, 4, 3, 2, 1]);

    addRecentSearch(3, 'Аниме 3', entry(3).pic);
    expect(ids()).toEqual([3, 5, 4, 2, 1]);

    addRecentSearch(6, 'Аниме 6', entry(6).pic);
    expect(ids()).toEqual([6, 3, 5, 4, 2]);
    expect(getRecentSearches()[0]).toEqual(entry(6));
  });

  it('stores the id as a number, so a text id still finds its entry', () => {
    addRecentSearch(7, 'Семь', 'p7');
    addRecentSearch('7', '', 'p7');
    expect(getRecentSearches()).toEqual([{ anime_id: 7, title: '', pic: 'p7' }]);
  });

  it('removeRecentSearch drops every entry of that title and keeps the order of the rest', () => {
    localStorage.setItem('search_recent', JSON.stringify([entry(1), entry(2), entry(1), entry(3)]));
    removeRecentSearch(1);
    expect(ids()).toEqual([2, 3]);
  });

  it('writes through the mirror, so local-storage.json holds the list', async () => {
    addRecentSearch(9, 'Девять', 'p9');
    await vi.waitFor(() => expect(host.writes('local-storage.json')).toHaveLength(1));
    expect(JSON.parse(host.json('local-storage.json').search_recent)).toEqual([{ anime_id: 9, title: 'Девять', pic: 'p9' }]);
  });

  it.each([
    ['absent', null],
    ['not JSON', '[{"anime_id": 1'],
    ['JSON that is no list', '{"anime_id": 1}'],
  ])('a stored value that is %s reads as an empty list and is replaced on the next add', (_, stored) => {
    if (stored !== null) localStorage.setItem('search_recent', stored);
    expect(getRecentSearches()).toEqual([]);
    addRecentSearch(4, 'Четыре', 'p4');
    expect(ids()).toEqual([4]);
  });

  it('refuses an id that is no number', () => {
    expect(() => addRecentSearch('abc', 't', 'p')).toThrow(TypeError);
    expect(() => removeRecentSearch(undefined)).toThrow(TypeError);
    expect(localStorage.getItem('search_recent')).toBeNull();
  });
});
