import { SOURCES_BASE_URL } from '../config.js';
import { getList, request } from './request.js';

// The stream-source API on SOURCES_BASE_URL; its requests carry the bearer token like every other.

/** `source` of the outside streams that the stream-source API finds. */
export const OUTSIDE_SOURCE = { anilibria: 'anilibria.tv', kodik: 'kodik' };

// Asked for when no client address is known.
const DEFAULT_CLIENT_ADDRESS = '1.1.1.1';

const randomRnd = () => Math.floor(Math.random() * 1000);

/** Which qualities exist per translation and episode of a title (`{ translation, episode, anime_id, quality }`). */
export const fetchAvailability = (titleId, { signal } = {}) => getList(`kodik/velmora/list/${titleId}`, { signal });

/** The URL of the service-upload request as error reports name it: without its `alt` parameter. */
export const serviceUploadsUrl = ({ titleId, episodeNumber, translation }) =>
  `${SOURCES_BASE_URL}kodik/additional/${titleId}/${episodeNumber}?translation=${encodeURIComponent(translation)}`;

/**
 * The streams uploaded to the service itself for an episode and translation: a list of
 * items (`quality`, `src`, `uploader`, `translation`, …). `alt` is the alternate-connection
 * setting as stored ("true" or empty); it is always sent, empty when absent.
 */
export const fetchServiceUploads = ({ titleId, episodeNumber, translation, alt }, { signal } = {}) =>
  getList(`${serviceUploadsUrl({ titleId, episodeNumber, translation })}&alt=${encodeURIComponent(alt ?? '')}`, { signal });

/**
 * The streams an outside source offers for an episode and translation: a list of
 * `{ quality, src, srcName }` items. `source` is one of OUTSIDE_SOURCE; `ip` the client
 * address when one is known; `rnd` a fresh number 0 to 999 per request unless given.
 */
export function fetchOutsideSources({ titleId, episodeNumber, translation, source, ip, rnd = randomRnd() }, { signal } = {}) {
  const address = typeof ip === 'string' && ip !== '' ? ip : DEFAULT_CLIENT_ADDRESS;
  const query = `translation=${encodeURIComponent(translation)}&source=${source}&ip=${address}&rnd=${rnd}`;
  return getList(`${SOURCES_BASE_URL}videos/sources/${titleId}/${episodeNumber}?${query}`, { signal });
}

/**
 * Reports a failed step of a stream lookup. `parts` (a text, or texts joined with "; ")
 * become the report's `error`. Fire and forget: the answer and any failure are ignored,
 * so this never rejects.
 */
export async function reportError(classification, parts, { signal } = {}) {
  const error = Array.isArray(parts) ? parts.join('; ') : parts;
  try {
    await request('POST', `${SOURCES_BASE_URL}reports/catch/`, { body: { classification, error }, signal });
  } catch {
    // nothing is retried or shown
  }
}
