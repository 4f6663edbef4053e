import { fetchTitles } from './title.js';
import { fetchRecentlyWatched } from './watchProgress.js';

export const LIBRARY_SIZE = 15;

/** The records of the 15 titles watched most recently, in the order the service answers them. */
export async function fetchLibraryTitles({ signal } = {}) {
  const ids = await fetchRecentlyWatched({ signal });
  return fetchTitles(ids.slice(0, LIBRARY_SIZE), { signal });
}
