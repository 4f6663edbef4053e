export const SESSION_COOKIES = ['access', 'refresh', 'refreshTime'];

/** Ends the session: each session cookie is written empty with max-age -1. */
export function clearSessionCookies() {
  for (const name of SESSION_COOKIES) {
    document.cookie = `${name}=; max-age=-1`;
  }
}
