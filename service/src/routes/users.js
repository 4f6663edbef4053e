// The signed-in user's record: GET /api/users/me with a live bearer token.
//
// A token this service never issued (or has forgotten, its state folder removed) is a
// session that is gone for good: 403, the one answer on which the client signs out, so
// that it shows the login screen rather than a signed-in frame with empty pages. A token
// that has merely expired is a 401, as everywhere.
import { sendJson, HttpError } from '../http.js';
import { bearerToken } from '../auth/bearer.js';
import { accessProblem, verifyAccess } from '../auth/tokens.js';

export function register(router) {
  router.get('/api/users/me', ({ req, res }) => {
    const token = bearerToken(req);
    if (!token) throw new HttpError(401, 'no bearer token');
    const problem = accessProblem(token);
    if (problem === 'unknown') throw new HttpError(403, 'access token is not known here; sign in again');
    if (problem === 'expired') throw new HttpError(401, 'access token has expired');
    sendJson(res, 200, verifyAccess(token));
  });
}
