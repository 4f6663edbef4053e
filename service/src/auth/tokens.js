// Session tokens of the stand-in: random opaque texts kept in memory with
// their user and expiry. Lifetimes match the client's cookies: access 12 h,
// refresh 7 days.
//
// Rotation retires the refresh token it was given: a retired token can never
// be rotated again. It still obtains access tokens for a short grace period,
// because the client's request hook renews access with the refresh token it
// read before rotating, right after the rotation.
import { randomBytes } from 'node:crypto';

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

/**
 * A token store with its own clock (`now` in ms). Refusals come back as
 * `{ problem }` with one of: 'unknown', 'expired', 'rotated'.
 */
export function createTokenStore({ now = Date.now } = {}) {
  const access = new Map(); // token -> { user, expiresAt }
  const refresh = new Map(); // token -> { user, expiresAt, retiredAt }
  const issued = []; // every token ever issued, so tests can look for them where they must not be

  function sweep() {
    const t = now();
    for (const [token, entry] of access) if (t >= entry.expiresAt) access.delete(token);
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
    return { accessToken: issueAccess(user, accessLifetimeMs), refreshToken };
  }

  /** The user record of a live access token, else null. */
  function verifyAccess(token) {
    if (typeof token !== 'string') return null;
    const entry = access.get(token);
    if (!entry || now() >= entry.expiresAt) return null;
    return entry.user;
  }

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
    return { tokens: issueTokens(entry.user) };
  }

  /** A new access token for a live refresh token (a retired one only within the grace period). */
  function renewAccess(token) {
    const { entry, problem } = liveRefresh(token);
    if (problem) return { problem };
    if (entry.retiredAt !== null && now() - entry.retiredAt > RETIRED_REFRESH_GRACE_MS) return { problem: 'rotated' };
    return { accessToken: issueAccess(entry.user, ACCESS_LIFETIME_MS) };
  }

  function revokeAll() {
    access.clear();
    refresh.clear();
  }

  /** Every access and refresh token issued, in order; expiry and revocation leave them listed. */
  const issuedTokens = () => issued.slice();

  return { issueTokens, verifyAccess, rotateRefresh, renewAccess, revokeAll, issuedTokens };
}

// The service's one store; other areas (the events socket) check tokens here.
const store = createTokenStore();

export const issueTokens = (user, options) => store.issueTokens(user, options);
export const verifyAccess = (token) => store.verifyAccess(token);
export const rotateRefresh = (token) => store.rotateRefresh(token);
export const renewAccess = (token) => store.renewAccess(token);
export const revokeAllTokens = () => store.revokeAll();
export const issuedTokens = () => store.issuedTokens();
