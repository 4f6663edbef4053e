// Account actions of the settings page:
//   POST /api/app2/users/update/password {password}  a new password for the signed-in user
//   GET  /api/app2/codes/sub/activate/<code>          Premium from a gift code
//   GET  /__test/gift-codes                           every demo code and who used it
// Both need a live bearer token (401 otherwise). A password must have at least 8
// characters and no white space (400 otherwise); it replaces the old one at once, and
// sessions already open stay open. An unknown gift code is a 404, one already
// activated a 409. POST /__test/reset restores passwords, Premium and codes.
import { sendJson, parseJsonBody, HttpError } from '../http.js';
import { signedInUser } from '../auth/signedInUser.js';
import { changePassword, grantPremium, resetAccounts } from '../users/demoUsers.js';
import { giftCodeStates, resetGiftCodes, takeGiftCode } from '../users/giftCodes.js';

export const MIN_PASSWORD_LENGTH = 8;
export const MAX_PASSWORD_LENGTH = 1024;

/** Why a new password is refused, or null. Lengths count characters, not UTF-16 units. */
export function passwordProblem(password) {
  if (typeof password !== 'string') return '"password" must be a text';
  const length = [...password].length;
  if (length < MIN_PASSWORD_LENGTH) return `the password must have at least ${MIN_PASSWORD_LENGTH} characters`;
  if (length > MAX_PASSWORD_LENGTH) return `the password must have at most ${MAX_PASSWORD_LENGTH} characters`;
  if (/\s/.test(password)) return 'the password must not contain white space';
  return null;
}

export function register(router, { state }) {
  state.onReset(() => {
    resetAccounts();
    resetGiftCodes();
  });

  router.post('/api/app2/users/update/password', ({ req, res, body }) => {
    const user = signedInUser(req);
    const request = parseJsonBody(body);
    if (request === null || typeof request !== 'object' || Array.isArray(request)) {
      throw new HttpError(400, 'expected a JSON object {"password": "..."}');
    }
    const problem = passwordProblem(request.password);
    if (problem) throw new HttpError(400, problem);
    changePassword(user.id, request.password);
    sendJson(res, 200, { changed: true });
  });

  router.get('/api/app2/codes/sub/activate/:code', ({ req, res, params }) => {
    const user = signedInUser(req);
    const taken = takeGiftCode(params.code, user);
    if (taken.problem === 'unknown') throw new HttpError(404, 'the gift code is not known');
    if (taken.problem === 'used') throw new HttpError(409, 'the gift code has already been activated');
    const record = grantPremium(user.id, taken.days);
    sendJson(res, 200, { activated: true, code: taken.code, days: taken.days, sub: record.sub, subscriptions: record.subscriptions });
  });

  router.get('/__test/gift-codes', ({ res }) => sendJson(res, 200, { codes: giftCodeStates() }));
}
