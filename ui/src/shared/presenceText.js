import { formatTime } from './text.js';

/**
 * @typedef {object} PresenceRecord One report of what a user is doing, as "events/presense" answers it.
 * @property {string} username
 * @property {number} updated_at when it was reported, seconds since 1970
 * @property {string} anime_title
 * @property {number} episode episode number
 * @property {string} translation voice-over name
 * @property {number} [time] playback position, seconds
 */

/** A report older than this many seconds no longer says what the user watches, only that they are online. */
export const WATCHING_FOR_SECONDS = 30;

/**
 * The status line of a user from their presence records (of all records when no user name
 * is given): the newest record decides; none gives empty text; one reported more than 30 s
 * ago gives "онлайн"; otherwise the title, episode, translation and position being watched.
 */
export function presenceText(records, username, now = Date.now()) {
  if (!Array.isArray(records)) return '';
  const own = username === undefined ? records : records.filter((record) => record?.username === username);
  const newest = own.filter(Boolean).reduce((best, record) => (best === undefined || record.updated_at > best.updated_at ? record : best), undefined);
  if (newest === undefined) return '';
  if (now / 1000 - newest.updated_at > WATCHING_FOR_SECONDS) return 'онлайн';
  return `смотрит ${newest.anime_title}, ${newest.episode} серия, ${newest.translation}, ${formatTime(newest.time ?? 0)}`;
}
