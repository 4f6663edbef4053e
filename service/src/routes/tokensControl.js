// Test control: POST /__test/tokens {"username": "demo"} signs a demo user in
// without the login screen and answers {accessToken, refreshToken}.
// Optional "accessLifetimeMs" / "refreshLifetimeMs" (0 = already expired)
// let tests start from an expired session.
// GET /__test/tokens/issued answers {"tokens": [...]}: every access and refresh token the
// service issued since it started (sign-ins, renewals, rotations and this route alike).
import { sendJson, parseJsonBody, HttpError } from '../http.js';
import { issueTokens, issuedTokens } from '../auth/tokens.js';
import { findUserByName, demoUsernames } from '../users/demoUsers.js';

const lifetimeKeys = ['accessLifetimeMs', 'refreshLifetimeMs'];

export function register(router) {
  router.get('/__test/tokens/issued', ({ res }) => sendJson(res, 200, { tokens: issuedTokens() }));

  router.post('/__test/tokens', ({ res, body }) => {
    const request = parseJsonBody(body);
    if (request === null || typeof request !== 'object' || Array.isArray(request)) {
      throw new HttpError(400, 'expected a JSON object {"username": "..."}');
    }
    const user = findUserByName(request.username);
    if (!user) {
      throw new HttpError(404, `no demo user "${request.username}"; known: ${demoUsernames().join(', ')}`);
    }
    const options = {};
    for (const key of lifetimeKeys) {
      if (request[key] === undefined) continue;
      if (!Number.isInteger(request[key]) || request[key] < 0) {
        throw new HttpError(400, `"${key}" must be a whole number of milliseconds >= 0`);
      }
      options[key] = request[key];
    }
    sendJson(res, 200, issueTokens(user, options));
  });
}
