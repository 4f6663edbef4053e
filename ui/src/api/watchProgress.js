import { asInteger } from '../shared/integer.js';
import { getList, request } from './request.js';

/**
 * Saves how far the user has got: the title and episode as integers (0 when there is none), the
 * translation's title (left out when there is none), and the position and duration in
 * whole seconds (duration null when the video reports none). The answer is not read.
 */
export async function saveWatchProgress({ titleId, episodeNumber, translation, time, duration }, { signal } = {}) {
  const body = {
    anime_id: asInteger(titleId),
    number: asInteger(episodeNumber),
    ...(translation === undefined || translation === null ? {} : { translation }),
    time: Math.round(time),
    duration: Number.isFinite(duration) ? Math.round(duration) : null,
  };
  await request('POST', 'episodes/saves/save', { body, signal });
}

/**
 * The user's saved position in a title, `{ episode: { anime_id, number }, time }`,
 * or undefined when there is none.
 */
export async function fetchSavedPosition(titleId, { signal } = {}) {
  const [save] = await getList(`episodes/saves/anime/${titleId}?size=1`, { signal });
  return save;
}

/** The ids of the titles the user watched lately, most recent first. */
export const fetchRecentlyWatched = ({ signal } = {}) => getList('episodes/saves/recently', { signal });
