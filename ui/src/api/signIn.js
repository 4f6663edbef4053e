import { WEBSITE_URL } from '../config.js';
import { request } from './request.js';

// Signing in: by password, by a code mailed to the user, or on the website in the browser.

// The website page the e-mail's link leads to.
export const emailRedirectUrl = () => `${WEBSITE_URL}auth/email`;

// Where the browser sign-in starts; the website hands the tokens back in a velm://auth link.
export const browserSignInUrl = () => `${WEBSITE_URL}auth/goapp`;

/**
 * The code as the service wants it: the first "L", then the first "l", the first "R"
 * and the first "r" are removed, each at most once; everything else stays.
 */
export function cleanEmailCode(code) {
  return String(code).replace('L', '').replace('l', '').replace('R', '').replace('r', '');
}

const isToken = (value) => typeof value === 'string' && value !== '';

/** `{ accessToken, refreshToken }` when the answer holds both, else null. */
export function tokensOf(answer) {
  if (answer === null || typeof answer !== 'object') return null;
  const { accessToken, refreshToken } = answer;
  return isToken(accessToken) && isToken(refreshToken) ? { accessToken, refreshToken } : null;
}

/** Resolves with the token pair or null (an answer without both tokens); rejects with an ApiError. */
export async function signInWithPassword(username, password, { signal } = {}) {
  return tokensOf(await request('POST', 'app2/auth/login', { body: { username, password }, signal }));
}

/** Asks the service to mail a sign-in code; resolves on any 2xx answer, rejects with an ApiError. */
export async function requestEmailCode(email, { signal } = {}) {
  await request('POST', 'app2/auth/email/send', { body: { redirect: emailRedirectUrl(), email }, signal });
}

/** Sends the cleaned code; resolves with the token pair or null, rejects with an ApiError. */
export async function signInWithEmailCode(code, { signal } = {}) {
  return tokensOf(await request('POST', 'app2/auth/email/login', { body: { code: cleanEmailCode(code) }, signal }));
}
