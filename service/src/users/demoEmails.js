// E-mail addresses of the demo accounts, for the e-mail code sign-in:
// every demo user receives mail as "<username>@velmora.test".
import { findUserByName } from './demoUsers.js';

export const demoMailDomain = 'velmora.test';

export const demoEmailOf = (username) => `${username}@${demoMailDomain}`;

/** The demo user whose address this is (case-insensitive, surrounding blanks ignored), else null. */
export function findUserByEmail(email) {
  if (typeof email !== 'string') return null;
  const m = /^([^@\s]+)@([^@\s]+)$/.exec(email.trim().toLowerCase());
  if (!m || m[2] !== demoMailDomain) return null;
  return findUserByName(m[1]);
}
