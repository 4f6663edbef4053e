import { getList } from './request.js';

/**
 * The skippable moments of an episode, of every translation:
 * `{ id, from, to, translation, moderated, momentType }` records, times in seconds.
 */
export const fetchSkips = (titleId, episodeNumber, { signal } = {}) =>
  getList(`skips/find/${titleId}/${episodeNumber}`, { signal });
