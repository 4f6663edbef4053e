// Users, friends and friend requests (bearer token needed unless said otherwise):
//   GET    /api/users/info/<name or id>                       any user's record (no token needed)
//   GET    /api/app2/users/search/<text>                      {content: [user], totalElements} (no token needed)
//   GET    /api/users/friends/my?size=5&page=0                {count, page, size, content: [{id, target, created_at}]}
//   GET    /api/users/friends/requests/received?size=5&page=0 [{id, sender, created_at}]
//   GET    /api/users/friends/status/<name>                   "none" | "friend" | "sended" | "received" (a JSON text)
//   PUT    /api/users/friends/requests/<name>                 ask that user, or accept their request
//   DELETE /api/users/friends/requests/<name>                 withdraw the request sent, or decline the one received
//   DELETE /api/users/friends/<name>                          end the friendship
// Lists are newest first; user records are those of /api/users/me.
import { sendJson, HttpError } from '../http.js';
import { signedInUser } from '../auth/signedInUser.js';
import { intParam } from '../catalogue/params.js';
import { allUsers, findUserById, findUserByName } from '../users/demoUsers.js';
import { friendStore } from '../community/friends.js';

export const SEARCH_LIMIT = 20;

function knownUser(name) {
  const user = findUserByName(name);
  if (!user) throw new HttpError(404, `no user "${name}"`);
  return user;
}

// The other side of a friendship action: a known user who is not the caller.
function otherUser(name, me) {
  const user = knownUser(name);
  if (user.id === me.id) throw new HttpError(400, `"${name}" is the signed-in user`);
  return user;
}

function paging(url) {
  return {
    size: intParam(url.searchParams, 'size', { min: 1, max: 100, fallback: 5 }),
    page: intParam(url.searchParams, 'page', { min: 0, max: 1_000_000, fallback: 0 }),
  };
}

const isoTime = (ms) => new Date(ms).toISOString();

/** Users whose name holds the text (case ignored); names starting with it first, then by name. */
export function searchUsers(text) {
  const needle = text.trim().toLowerCase();
  if (needle === '') return [];
  return allUsers()
    .filter((user) => user.username.toLowerCase().includes(needle))
    .sort((a, b) => {
      const aFirst = a.username.toLowerCase().startsWith(needle) ? 0 : 1;
      const bFirst = b.username.toLowerCase().startsWith(needle) ? 0 : 1;
      return aFirst - bFirst || a.username.localeCompare(b.username);
    });
}

export function register(router, { state }) {
  state.onReset(() => friendStore.reset());

  router.get('/api/users/info/:key', ({ res, params }) => {
    const user = findUserById(params.key) ?? findUserByName(params.key);
    if (!user) throw new HttpError(404, `no user with the name or id "${params.key}"`);
    sendJson(res, 200, user);
  });

  router.get('/api/app2/users/search/:text', ({ res, params }) => {
    const found = searchUsers(params.text);
    sendJson(res, 200, { content: found.slice(0, SEARCH_LIMIT), totalElements: found.length });
  });

  router.get('/api/users/friends/my', ({ req, res, url }) => {
    const me = signedInUser(req);
    const { size, page } = paging(url);
    const all = friendStore.friendsOf(me.id);
    const content = all.slice(page * size, (page + 1) * size).map((f) => ({
      id: f.id,
      target: findUserById(f.friend),
      created_at: isoTime(f.at),
    }));
    sendJson(res, 200, { count: all.length, page, size, content });
  });

  router.get('/api/users/friends/requests/received', ({ req, res, url }) => {
    const me = signedInUser(req);
    const { size, page } = paging(url);
    const requests = friendStore.receivedBy(me.id).slice(page * size, (page + 1) * size);
    sendJson(
      res,
      200,
      requests.map((r) => ({ id: r.id, sender: findUserById(r.sender), created_at: isoTime(r.at) })),
    );
  });

  router.get('/api/users/friends/status/:name', ({ req, res, params }) => {
    const me = signedInUser(req);
    sendJson(res, 200, friendStore.status(me.id, otherUser(params.name, me).id));
  });

  router.put('/api/users/friends/requests/:name', ({ req, res, params }) => {
    const me = signedInUser(req);
    const { before, after } = friendStore.request(me.id, otherUser(params.name, me).id);
    sendJson(res, before === 'none' ? 201 : 200, { status: after });
  });

  router.delete('/api/users/friends/requests/:name', ({ req, res, params }) => {
    const me = signedInUser(req);
    if (!friendStore.cancelRequest(me.id, otherUser(params.name, me).id)) {
      throw new HttpError(404, `there is no pending request between you and "${params.name}"`);
    }
    sendJson(res, 200, { status: 'none' });
  });

  router.delete('/api/users/friends/:name', ({ req, res, params }) => {
    const me = signedInUser(req);
    if (!friendStore.remove(me.id, otherUser(params.name, me).id)) {
      throw new HttpError(404, `you and "${params.name}" are not friends`);
    }
    sendJson(res, 200, { status: 'none' });
  });
}
