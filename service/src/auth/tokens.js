// Session tokens of the stand-in: random opaque texts with their user and expiry, kept in
// memory and, with a state folder, across restarts. Lifetimes match the client's cookies:
// access 12 h, refresh 7 days. An access token that has expired is still known as such for
// as long again as a refresh token lives, so that "expired" and "never issued" stay apart.
//
// Rotation retires the refresh token it was given: a retired token can never
// be rotated again. It still obtains access tokens for a short grace period,
// because the client's request hook renews access with the refresh token it
// read before rotating, right after the rotation.
import { randomBytes } from 'node:crypto';
import { expect, keptPart } from '../kept/parts.js';
import { findUserById } from '../users/demoUsers.js';

export const ACCESS_LIFETIME_MS = 12 * 60 * 60 * 1000;
export const REFRESH_LIFETIME_MS = 7 * 24 * 60 * 60 * 1000;
export const RETIRED_REFRESH_GRACE_MS = 60 * 1000;

function requireUser(user) {
  if (user === null || typeof user !== 'object' || typeof user.id !== 'string' || user.id === '') {
    throw new TypeError('issueTokens needs a user record with a non-empty text id');
  }
}

function requireLifetime(name, value) {
  if (!Number.isInteger(value) || value < 0) {
    throw new TypeError(`${name} must be a whole number of milliseconds >= 0, got ${value}`);
  }
}

const newToken = (prefix) => `${prefix}.${randomBytes(32).toString('base64url')}`;

const FORGET_AFTER_MS = REFRESH_LIFETIME_MS;

/**
 * A token store with its own clock (`now` in ms) that calls `onChange` after each change.
 * Refusals come back as `{ problem }` with one of: 'unknown', 'expired', 'rotated'.
 */
export function createTokenStore({ now = Date.now, onChange = () => {} } = {}) {
  const access = new Map(); // token -> { user, expiresAt }
  const refresh = new Map(); // token -> { user, expiresAt, retiredAt }
  const issued = []; // every token ever issued, so tests can look for them where they must not be

  function sweep() {
    const t = now();
    for (const [token, entry] of access) if (t >= entry.expiresAt + FORGET_AFTER_MS) access.delete(token);
    for (const [token, entry] of refresh) if (t >= entry.expiresAt) refresh.delete(token);
  }

  function issueAccess(user, lifetimeMs) {
    const token = newToken('at');
    access.set(token, { user, expiresAt: now() + lifetimeMs });
    issued.push(token);
    return token;
  }

  function issueTokens(user, { accessLifetimeMs = ACCESS_LIFETIME_MS, refreshLifetimeMs = REFRESH_LIFETIME_MS } = {}) {
    requireUser(user);
    requireLifetime('accessLifetimeMs', accessLifetimeMs);
    requireLifetime('refreshLifetimeMs', refreshLifetimeMs);
    sweep();
    const refreshToken = newToken('rt');
    refresh.set(refreshToken, { user, expiresAt: now() + refreshLifetimeMs, retiredAt: null });
    issued.push(refreshToken);
    const tokens = { accessToken: issueAccess(user, accessLifetimeMs), refreshToken };
    onChange();
    return tokens;
  }

  /** Why an access token is refused ('unknown' or 'expired'), or null for a live one. */
  function accessProblem(token) {
    const entry = typeof token === 'string' ? access.get(token) : undefined;
    if (!entry) return 'unknown';
    return now() >= entry.expiresAt ? 'expired' : null;
  }

  /** The user record of a live access token, else null. */
  const verifyAccess = (token) => (accessProblem(token) === null ? access.get(token).user : null);

  function liveRefresh(token) {
    const entry = typeof token === 'string' ? refresh.get(token) : undefined;
    if (!entry) return { problem: 'unknown' };
    if (now() >= entry.expiresAt) return { problem: 'expired' };
    return { entry };
  }

  /** A new token pair for a live, unretired refresh token; retires that token. */
  function rotateRefresh(token) {
    const { entry, problem } = liveRefresh(token);
    if (problem) return { problem };
    if (entry.retiredAt !== null) return { problem: 'rotated' };
    entry.retiredAt = now();
    return { tokens: issueTokens(entry.user) }; // which reports the change
  }

  /** A new access token for a live refresh token (a retired one only within the grace period). */
  function renewAccess(token) {
    const { entry, problem } = liveRefresh(token);
    if (problem) return { problem };
    if (entry.retiredAt !== null && now() - entry.retiredAt > RETIRED_REFRESH_GRACE_MS) return { problem: 'rotated' };
    const accessToken = issueAccess(entry.user, ACCESS_LIFETIME_MS);
    onChange();
    return { accessToken };
  }

  function revokeAll() {
    access.clear();
    refresh.clear();
    onChange();
  }

  /** Every access and refresh token issued, in order; expiry and revocation leave them listed. */
  const issuedTokens = () => issued.slice();

  /** The sessions as JSON: users by their ids. */
  const snapshot = () => ({
    access: [...access].map(([token, { user, expiresAt }]) => ({ token, user: user.id, expiresAt })),
    refresh: [...refresh].map(([token, { user, expiresAt, retiredAt }]) => ({ token, user: user.id, expiresAt, retiredAt })),
  });

  /** Replaces the sessions by a snapshot's; `userById` finds the records its ids name. */
  function restore(value, userById) {
    expect(Array.isArray(value?.access) && Array.isArray(value?.refresh), '{ access: [...], refresh: [...] }');
    const entries = (list, extra) =>
      list.map((e) => {
        const user = userById(e.user);
        expect(typeof e.token === 'string' && user && Number.isFinite(e.expiresAt), `a token with a known user id and an expiry, got ${JSON.stringify(e)}`);
        return [e.token, { user, expiresAt: e.expiresAt, ...extra(e) }];
      });
    const restoredAccess = entries(value.access, () => ({}));
    const restoredRefresh = entries(value.refresh, (e) => ({ retiredAt: Number.isFinite(e.retiredAt) ? e.retiredAt : null }));
    access.clear();
    refresh.clear();
    for (const [token, entry] of restoredAccess) access.set(token, entry);
    for (const [token, entry] of restoredRefresh) refresh.set(token, entry);
  }

  return { issueTokens, accessProblem, verifyAccess, rotateRefresh, renewAccess, revokeAll, issuedTokens, snapshot, restore };
}

// The service's one store; other areas (the events socket) check tokens here.
const sessionsChanged = keptPart('sessions', {
  snapshot: () => store.snapshot(),
  restore: (value) => store.restore(value, findUserById),
});
const store = createTokenStore({ onChange: () => sessionsChanged() });

export const issueTokens = (user, options) => store.issueTokens(user, options);
export const accessProblem = (token) => store.accessProblem(token);
export const verifyAccess = (token) => store.verifyAccess(token);
export const rotateRefresh = (token) => store.rotateRefresh(token);
export const renewAccess = (token) => store.renewAccess(token);
export const revokeAllTokens = () => store.revokeAll();
export const issuedTokens = () => store.issuedTokens();
