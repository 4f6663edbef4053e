// Token renewal: POST /api/users/auth/refresh rotates the refresh token,
// POST /api/users/auth/access issues a new access token. Both take
// {"refreshToken": "..."} and answer 201, or 401 with the reason.
import { sendJson, parseJsonBody, HttpError } from '../http.js';
import { defineSwitchKind } from '../switches.js';
import { rotateRefresh, renewAccess, revokeAllTokens } from '../auth/tokens.js';
import { refusalText } from '../auth/refusals.js';

// A faulty rotation answer for client tests: an access token and no refresh token.
export const accessOnlyRotation = { kind: 'auth', target: 'refresh', value: 'access-only' };

defineSwitchKind('auth', {
  description: '"auth:refresh" = "access-only": the rotation answers with an access token only and rotates nothing',
  validate: (v) => (v === 'access-only' ? null : 'expected "access-only"'),
});

function refreshTokenOf(body) {
  const request = parseJsonBody(body);
  if (request === null || typeof request !== 'object' || Array.isArray(request)) {
    throw new HttpError(400, 'expected a JSON object {"refreshToken": "..."}');
  }
  if (typeof request.refreshToken !== 'string' || request.refreshToken === '') {
    throw new HttpError(400, '"refreshToken" must be a non-empty text');
  }
  return request.refreshToken;
}

export function register(router, { state }) {
  // Sessions are run data, not start data: a reset ends them all.
  state.onReset(revokeAllTokens);

  router.post('/api/users/auth/refresh', ({ res, body }) => {
    const token = refreshTokenOf(body);
    if (state.valueOf(accessOnlyRotation.kind, accessOnlyRotation.target) === accessOnlyRotation.value) {
      const renewed = renewAccess(token);
      if (renewed.problem) throw new HttpError(401, refusalText(renewed.problem));
      return sendJson(res, 201, { accessToken: renewed.accessToken });
    }
    const rotated = rotateRefresh(token);
    if (rotated.problem) throw new HttpError(401, refusalText(rotated.problem));
    return sendJson(res, 201, rotated.tokens);
  });

  router.post('/api/users/auth/access', ({ res, body }) => {
    const renewed = renewAccess(refreshTokenOf(body));
    if (renewed.problem) throw new HttpError(401, refusalText(renewed.problem));
    return sendJson(res, 201, { accessToken: renewed.accessToken });
  });
}
