// The signed-in user's record: GET /api/users/me with a live bearer token.
import { sendJson, HttpError } from '../http.js';
import { bearerToken } from '../auth/bearer.js';
import { verifyAccess } from '../auth/tokens.js';

export function register(router) {
  router.get('/api/users/me', ({ req, res }) => {
    const token = bearerToken(req);
    if (!token) throw new HttpError(401, 'no bearer token');
    const user = verifyAccess(token);
    if (!user) throw new HttpError(401, 'access token is not known or has expired');
    sendJson(res, 200, user);
  });
}
