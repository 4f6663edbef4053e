// The sign-in session: three cookies of the page's own origin, written with a max-age only.
export const SESSION_COOKIES = ['access', 'refresh', 'refreshTime'];

export const ACCESS_MAX_AGE = 43200; // 12 hours
export const REFRESH_MAX_AGE = 604800; // 7 days
// While refreshTime lives the refresh token counts as fresh; once it is gone the next request rotates it.
export const REFRESH_TIME_MAX_AGE = 518400; // 6 days

function writeCookie(name, value, maxAge) {
  document.cookie = `${name}=${encodeURIComponent(value)}; max-age=${maxAge}`;
}

function decode(value) {
  try {
    return decodeURIComponent(value);
  } catch {
    return value; // written by someone else, unencoded
  }
}

/** The value of a cookie, or undefined when it is absent, expired or empty. */
export function readCookie(name) {
  for (const pair of document.cookie.split(';')) {
    const eq = pair.indexOf('=');
    if (eq < 0 || pair.slice(0, eq).trim() !== name) continue;
    const value = decode(pair.slice(eq + 1).trim());
    return value === '' ? undefined : value;
  }
  return undefined;
}

function requireToken(what, token) {
  if (typeof token !== 'string' || token === '') {
    throw new TypeError(`${what} must be a non-empty text`);
  }
}

/** Begins a session: writes access, refresh and refreshTime (now, in ms) with their lifetimes. */
export function storeTokens(accessToken, refreshToken) {
  requireToken('The access token', accessToken);
  requireToken('The refresh token', refreshToken);
  writeCookie('access', accessToken, ACCESS_MAX_AGE);
  writeCookie('refresh', refreshToken, REFRESH_MAX_AGE);
  writeCookie('refreshTime', String(Date.now()), REFRESH_TIME_MAX_AGE);
}

/** Rewrites the access cookie after an access renewal. */
export function storeAccessToken(accessToken) {
  requireToken('The access token', accessToken);
  writeCookie('access', accessToken, ACCESS_MAX_AGE);
}

/** Ends the session: each session cookie is written empty with max-age -1. */
export function clearSessionCookies() {
  for (const name of SESSION_COOKIES) {
    document.cookie = `${name}=; max-age=-1`;
  }
}
