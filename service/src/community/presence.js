// What users are doing right now, derived from the watch data their clients send on the
// events socket ({"key":"send_watch_data","value":{anime_id, episode, translation?, time,
// agent, anime_title}}). Each user has at most one record: the newest report, stamped with
// the time it arrived (`updated_at`, seconds since 1970).
//
// A record is reported while its user is online: it goes when the user's last events
// connection closes, and in any case once it is older than `keepMs` (the client shows
// "online" for a record older than 30 s, so a user who stopped watching but kept the
// app open reads as online until then). Records put in by tests stand for a connected
// user and only age out.

export const PRESENCE_KEEP_MS = 10 * 60 * 1000;
export const WATCH_DATA_KEY = 'send_watch_data';

const isWhole = (v) => Number.isInteger(v) && v >= 0;
const isTime = (v) => typeof v === 'number' && Number.isFinite(v) && v >= 0;

/**
 * The watch data of one socket text, or `{ problem }` saying why it is none (another
 * kind of message, no JSON, a malformed value).
 */
export function parseWatchData(text) {
  let message;
  try {
    message = JSON.parse(text);
  } catch {
    return { problem: 'not JSON' };
  }
  if (message === null || typeof message !== 'object' || message.key !== WATCH_DATA_KEY) {
    return { problem: `not a ${WATCH_DATA_KEY} message` };
  }
  const v = message.value;
  if (v === null || typeof v !== 'object' || Array.isArray(v)) return { problem: '"value" must be an object' };
  if (!isWhole(v.anime_id) || !isWhole(v.episode)) return { problem: '"anime_id" and "episode" must be whole numbers' };
  if (!isTime(v.time)) return { problem: '"time" must be a number of seconds' };
  if (typeof v.anime_title !== 'string') return { problem: '"anime_title" must be a text' };
  if (v.translation !== undefined && typeof v.translation !== 'string') return { problem: '"translation" must be a text' };
  if (v.agent !== undefined && typeof v.agent !== 'string') return { problem: '"agent" must be a text' };
  return {
    watch: {
      anime_id: v.anime_id,
      anime_title: v.anime_title,
      episode: v.episode,
      translation: v.translation ?? '',
      time: Math.round(v.time),
      agent: v.agent ?? '',
    },
  };
}

export function createPresenceStore({ now = Date.now, keepMs = PRESENCE_KEEP_MS } = {}) {
  const records = new Map(); // username -> { record, arrivedAt (ms), bound (ends with the connection) }

  const fresh = (entry) => now() - entry.arrivedAt <= keepMs;

  function put(username, watch, arrivedAt, bound) {
    if (typeof username !== 'string' || username === '') throw new TypeError('a presence record needs a user name');
    const record = { username, updated_at: Math.floor(arrivedAt / 1000), ...watch };
    records.set(username, { record, arrivedAt, bound });
    return record;
  }

  return {
    /** A report that arrived now on one of the user's connections. */
    report: (username, watch) => put(username, watch, now(), true),

    /** A record as if the user (still connected) had reported `secondsAgo` seconds ago. */
    inject: (username, watch, secondsAgo = 0) => put(username, watch, now() - secondsAgo * 1000, false),

    /** The user's last connection closed: a record that came on a connection goes. */
    offline(username) {
      if (records.get(username)?.bound) records.delete(username);
    },

    /** The current records of these users, in the order asked, each user once. */
    recordsOf(usernames) {
      const out = [];
      for (const name of new Set(usernames)) {
        const entry = records.get(name);
        if (entry && fresh(entry)) out.push(entry.record);
      }
      return out;
    },

    all: () => [...records.values()].filter(fresh).map((entry) => entry.record),

    reset: () => records.clear(),
  };
}

export const presence = createPresenceStore();
