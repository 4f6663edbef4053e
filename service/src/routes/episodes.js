// Episodes and the signed-in user's saved positions:
//   GET /api/episodes/anime/<id>                 episode list with translations
//   GET /api/episodes/saves/anime/<id>?size=N    the user's saves of a title, newest first
//   GET /api/episodes/saves/recently             ids of the titles the user watched lately
import { sendJson, HttpError } from '../http.js';
import { bearerToken } from '../auth/bearer.js';
import { verifyAccess } from '../auth/tokens.js';
import { findTitle } from '../catalogue/titles.js';
import { episodeList } from '../catalogue/episodes.js';
import { saves } from '../catalogue/saves.js';
import { intParam, titleId } from '../catalogue/params.js';
import { mediaBase } from '../catalogue/mediaHost.js';

function signedInUser(req) {
  const token = bearerToken(req);
  if (!token) throw new HttpError(401, 'no bearer token');
  const user = verifyAccess(token);
  if (!user) throw new HttpError(401, 'access token is not known or has expired');
  return user;
}

function knownTitle(text) {
  const id = titleId(text, 'the title id');
  const entry = findTitle(id);
  if (!entry) throw new HttpError(404, `no title ${id}`);
  return entry;
}

export function register(router, { state, deployment }) {
  state.onReset(() => saves.reset());

  router.get('/api/episodes/anime/:id', ({ req, res, params }) => {
    sendJson(res, 200, episodeList(knownTitle(params.id), mediaBase(deployment, req)));
  });

  router.get('/api/episodes/saves/anime/:id', ({ req, res, url, params }) => {
    const user = signedInUser(req);
    const entry = knownTitle(params.id);
    const size = intParam(url.searchParams, 'size', { min: 1, max: 100, fallback: 20 });
    sendJson(res, 200, saves.forTitle(user.id, entry.id, size));
  });

  router.get('/api/episodes/saves/recently', ({ req, res }) => {
    sendJson(res, 200, saves.recentTitleIds(signedInUser(req).id));
  });
}
