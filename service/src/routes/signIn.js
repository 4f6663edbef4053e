// The client's three sign-in requests:
//   POST /api/app2/auth/login        {username, password} -> 201 {accessToken, refreshToken}
//   POST /api/app2/auth/email/send   {redirect, email}    -> 200 {sent: true}; the code goes to the outbox
//   POST /api/app2/auth/email/login  {code}               -> 201 {accessToken, refreshToken}
// Wrong credentials and unknown codes get 401, an address without an account 404,
// a malformed body 400. GET /__test/outbox shows the "e-mails" sent so far.
import { sendJson, parseJsonBody, HttpError } from '../http.js';
import { issueTokens } from '../auth/tokens.js';
import { createEmailCodeStore } from '../auth/emailCodes.js';
import { checkPassword } from '../users/demoUsers.js';
import { findUserByEmail } from '../users/demoEmails.js';

function jsonObject(body, shape) {
  const request = parseJsonBody(body);
  if (request === null || typeof request !== 'object' || Array.isArray(request)) {
    throw new HttpError(400, `expected a JSON object ${shape}`);
  }
  return request;
}

function requireText(request, key) {
  if (typeof request[key] !== 'string' || request[key] === '') {
    throw new HttpError(400, `"${key}" must be a non-empty text`);
  }
  return request[key];
}

export function register(router, { state }) {
  const emailCodes = createEmailCodeStore();
  state.onReset(emailCodes.clear);

  router.post('/api/app2/auth/login', ({ res, body }) => {
    const request = jsonObject(body, '{"username": "...", "password": "..."}');
    const user = checkPassword(requireText(request, 'username'), requireText(request, 'password'));
    if (!user) throw new HttpError(401, 'wrong user name or password');
    sendJson(res, 201, issueTokens(user));
  });

  router.post('/api/app2/auth/email/send', ({ res, body }) => {
    const request = jsonObject(body, '{"redirect": "...", "email": "..."}');
    const email = requireText(request, 'email');
    const redirect = requireText(request, 'redirect');
    const user = findUserByEmail(email);
    if (!user) throw new HttpError(404, `no account with the e-mail address "${email}"`);
    const message = emailCodes.send(user, email, redirect);
    // The demo has no mail server; the code is where a person running it can see it.
    console.log(`service: sign-in code for ${message.to}: ${message.code}`);
    sendJson(res, 200, { sent: true });
  });

  router.post('/api/app2/auth/email/login', ({ res, body }) => {
    const request = jsonObject(body, '{"code": "..."}');
    const user = emailCodes.take(requireText(request, 'code'));
    if (!user) throw new HttpError(401, 'the code is not known, already used or expired');
    sendJson(res, 201, issueTokens(user));
  });

  router.get('/__test/outbox', ({ res }) => sendJson(res, 200, { messages: emailCodes.outbox() }));
}
