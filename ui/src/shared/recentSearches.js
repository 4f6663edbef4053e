// The recently opened titles: written by a click on any title card, listed by the search page.
import { readJsonItem, setPersistentItem } from '../persist/localStorageMirror.js';

const KEY = 'search_recent';
const LIMIT = 5;

/** The recently opened titles, newest first: `{ anime_id, title, pic }` entries. */
export function getRecentSearches() {
  const list = readJsonItem(KEY);
  return Array.isArray(list) ? list : [];
}

function titleId(animeId) {
  const id = Number(animeId);
  if (!Number.isFinite(id)) throw new TypeError(`A recent search needs a numeric title id, got ${animeId}`);
  return id;
}

const store = (list) => setPersistentItem(KEY, JSON.stringify(list));

/** Puts the title first; an entry for the same title moves rather than repeats; at most 5 are kept. */
export function addRecentSearch(animeId, title, pic) {
  const id = titleId(animeId);
  const others = getRecentSearches().filter((entry) => entry?.anime_id !== id);
  store([{ anime_id: id, title, pic }, ...others].slice(0, LIMIT));
}

export function removeRecentSearch(animeId) {
  const id = titleId(animeId);
  store(getRecentSearches().filter((entry) => entry?.anime_id !== id));
}
