import { request } from './request.js';

/** Sets a new password for the signed-in user. The answer is not read. */
export async function changePassword(password, { signal } = {}) {
  await request('POST', 'app2/users/update/password', { body: { password }, signal });
}

// URL parsing removes these as path segments ("." and "..", also percent-encoded),
// so the request would reach another path: no gift code can be one of them.
const NOT_A_SEGMENT = ['', '.', '..'];

/**
 * Activates a gift code for the signed-in user; the code travels as one path segment.
 * A code that cannot be a path segment (empty, "." or "..") rejects with a TypeError
 * without sending anything. The answer is not read.
 */
export async function activateGiftCode(code, { signal } = {}) {
  if (typeof code !== 'string' || NOT_A_SEGMENT.includes(code)) {
    throw new TypeError(`Not a gift code: ${JSON.stringify(code)}`);
  }
  await request('GET', `app2/codes/sub/activate/${encodeURIComponent(code)}`, { signal });
}
