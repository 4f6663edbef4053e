// Presence of users, from the watch data their clients send on the events socket:
//   GET  /api/events/presense?users=a,b      bearer token: the current record of each user named (see
//                                            community/presence.js), [] for users without one
// Test control (never logged, never switched):
//   POST /__test/presence {username, anime_title, episode, translation?, time, anime_id?, secondsAgo?}
//                                            puts a record as if that user had reported it secondsAgo
//                                            seconds ago (default 0); answers {record}
//   GET  /__test/presence                    {records}: every current record
import { sendJson, parseJsonBody, HttpError } from '../http.js';
import { signedInUser } from '../auth/signedInUser.js';
import { findUserByName } from '../users/demoUsers.js';
import { presence, parseWatchData, WATCH_DATA_KEY } from '../community/presence.js';

/** Follows the events socket: watch data becomes the sender's record; the last close takes it away. */
export function followEvents(events, store = presence) {
  return events.onFrame((frame, connection) => {
    const username = connection.user.username;
    if (frame.type === 'text') {
      const { watch, problem } = parseWatchData(frame.data);
      if (watch) store.report(username, watch);
      else if (frame.data.includes(WATCH_DATA_KEY)) console.log(`service: ignored watch data from ${username}: ${problem}`);
    } else if (frame.type === 'close') {
      const stillOnline = events.targets().some((c) => c.id !== connection.id && c.user.username === username);
      if (!stillOnline) store.offline(username);
    }
  });
}

function usernamesOf(url) {
  const text = url.searchParams.get('users');
  if (text === null) throw new HttpError(400, 'query parameter "users" is required (user names joined with ",")');
  return text.split(',').map((name) => name.trim()).filter(Boolean);
}

// A test's record: the members of the watch data, checked the same way.
function injected(request) {
  if (request === null || typeof request !== 'object' || Array.isArray(request)) throw new HttpError(400, 'expected a JSON object');
  if (!findUserByName(request.username)) throw new HttpError(404, `no user "${request.username}"`);
  const { username, secondsAgo = 0, ...value } = request;
  if (typeof secondsAgo !== 'number' || !Number.isFinite(secondsAgo) || secondsAgo < 0) {
    throw new HttpError(400, '"secondsAgo" must be a number of seconds >= 0');
  }
  const { watch, problem } = parseWatchData(JSON.stringify({ key: WATCH_DATA_KEY, value: { anime_id: 0, ...value } }));
  if (!watch) throw new HttpError(400, problem);
  return { username, watch, secondsAgo };
}

export function register(router, { state, events }) {
  state.onReset(() => presence.reset());
  if (events) followEvents(events);

  router.get('/api/events/presense', ({ req, res, url }) => {
    signedInUser(req);
    sendJson(res, 200, presence.recordsOf(usernamesOf(url)));
  });

  router.post('/__test/presence', ({ res, body }) => {
    const { username, watch, secondsAgo } = injected(parseJsonBody(body));
    sendJson(res, 200, { record: presence.inject(username, watch, secondsAgo) });
  });

  router.get('/__test/presence', ({ res }) => sendJson(res, 200, { records: presence.all() }));
}
