// One-time sign-in codes sent "by e-mail". The stand-in has no mail server:
// every sent message lands in an outbox that tests (and the demo) can read.
// A code is six digits, lives 10 minutes and signs in once.
import { randomInt } from 'node:crypto';

export const EMAIL_CODE_LIFETIME_MS = 10 * 60 * 1000;

/**
 * `send(user, email, redirect)` issues a code and records the message;
 * `take(code)` answers the code's user once (null when unknown, used or expired).
 */
export function createEmailCodeStore({ now = Date.now } = {}) {
  const codes = new Map(); // code -> { user, expiresAt }
  const outbox = [];

  function newCode() {
    for (;;) {
      const code = String(randomInt(0, 1_000_000)).padStart(6, '0');
      if (!codes.has(code)) return code;
    }
  }

  function send(user, email, redirect) {
    const code = newCode();
    const sentAt = now();
    codes.set(code, { user, expiresAt: sentAt + EMAIL_CODE_LIFETIME_MS });
    const message = { to: email, username: user.username, redirect, code, sentAt: new Date(sentAt).toISOString() };
    outbox.push(message);
    return message;
  }

  function take(code) {
    if (typeof code !== 'string') return null;
    const entry = codes.get(code);
    if (!entry) return null;
    codes.delete(code);
    return now() < entry.expiresAt ? entry.user : null;
  }

  function clear() {
    codes.clear();
    outbox.length = 0;
  }

  return { send, take, outbox: () => outbox.slice(), clear };
}
