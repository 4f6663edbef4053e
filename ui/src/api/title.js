import { getList } from './request.js';

/** The titles with these ids, in the service's order (which need not be the order asked). */
export const fetchTitles = (ids, { signal } = {}) => getList(`anime/ids?ids=${ids.join(',')}`, { signal });

/** One title record, or undefined when the service knows no title of that id. */
export async function fetchTitle(id, { signal } = {}) {
  const [record] = await fetchTitles([id], { signal });
  return record;
}

/** The title's episodes, in the service's order; each lists its translations. */
export const fetchEpisodes = (titleId, { signal } = {}) => getList(`episodes/anime/${titleId}`, { signal });
