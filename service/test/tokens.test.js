import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  createTokenStore,
  ACCESS_LIFETIME_MS,
  REFRESH_LIFETIME_MS,
  RETIRED_REFRESH_GRACE_MS,
} from '../src/auth/tokens.js';

const mira = { id: 'u-1', username: 'mira' };

function storeWithClock() {
  const clock = { t: 1_700_000_000_000 };
  const store = createTokenStore({ now: () => clock.t });
  return { store, clock };
}

test('an access token names its user until its lifetime ends', () => {
  const { store, clock } = storeWithClock();
  const { accessToken } = store.issueTokens(mira);
  assert.equal(store.verifyAccess(accessToken), mira);
  clock.t += ACCESS_LIFETIME_MS - 1;
  assert.equal(store.verifyAccess(accessToken), mira);
  clock.t += 1;
  assert.equal(store.verifyAccess(accessToken), null);
});

test('tokens are random and refused when unknown or not text', () => {
  const { store } = storeWithClock();
  const a = store.issueTokens(mira);
  const b = store.issueTokens(mira);
  assert.equal(new Set([a.accessToken, a.refreshToken, b.accessToken, b.refreshToken]).size, 4);
  for (const token of ['at.nope', a.refreshToken, '', undefined, null, 42]) {
    assert.equal(store.verifyAccess(token), null, String(token));
  }
  assert.deepEqual(store.rotateRefresh(a.accessToken), { problem: 'unknown' });
  assert.deepEqual(store.renewAccess(undefined), { problem: 'unknown' });
});

test('rotation retires the old refresh token: never rotated again, access only within the grace period', () => {
  const { store, clock } = storeWithClock();
  const first = store.issueTokens(mira);

  const rotated = store.rotateRefresh(first.refreshToken);
  assert.ok(rotated.tokens, JSON.stringify(rotated));
  assert.notEqual(rotated.tokens.refreshToken, first.refreshToken);
  assert.equal(store.verifyAccess(rotated.tokens.accessToken), mira);

  assert.deepEqual(store.rotateRefresh(first.refreshToken), { problem: 'rotated' });
  const renewed = store.renewAccess(first.refreshToken);
  assert.equal(store.verifyAccess(renewed.accessToken), mira);

  clock.t += RETIRED_REFRESH_GRACE_MS + 1;
  assert.deepEqual(store.renewAccess(first.refreshToken), { problem: 'rotated' });
  // The new refresh token is unaffected and rotates in its turn.
  assert.ok(store.renewAccess(rotated.tokens.refreshToken).accessToken);
  assert.ok(store.rotateRefresh(rotated.tokens.refreshToken).tokens);
});

test('access renewal leaves the refresh token live; refresh tokens expire after 7 days', () => {
  const { store, clock } = storeWithClock();
  const { refreshToken } = store.issueTokens(mira);
  assert.ok(store.renewAccess(refreshToken).accessToken);
  assert.ok(store.renewAccess(refreshToken).accessToken);
  clock.t += REFRESH_LIFETIME_MS;
  assert.deepEqual(store.renewAccess(refreshToken), { problem: 'expired' });
  assert.deepEqual(store.rotateRefresh(refreshToken), { problem: 'expired' });
});

test('custom lifetimes, including 0 for an already expired token', () => {
  const { store } = storeWithClock();
  const { accessToken, refreshToken } = store.issueTokens(mira, { accessLifetimeMs: 0, refreshLifetimeMs: 0 });
  assert.equal(store.verifyAccess(accessToken), null);
  assert.deepEqual(store.rotateRefresh(refreshToken), { problem: 'expired' });
});

test('every issued token stays listed, through renewal, rotation, expiry and revocation', () => {
  const { store, clock } = storeWithClock();
  const first = store.issueTokens(mira);
  const renewed = store.renewAccess(first.refreshToken).accessToken;
  const rotated = store.rotateRefresh(first.refreshToken).tokens;
  clock.t += REFRESH_LIFETIME_MS;
  store.revokeAll();
  assert.deepEqual(
    new Set(store.issuedTokens()),
    new Set([first.accessToken, first.refreshToken, renewed, rotated.accessToken, rotated.refreshToken]),
  );
  assert.equal(store.issuedTokens().length, 5);
});

test('revokeAll ends every session', () => {
  const { store } = storeWithClock();
  const { accessToken, refreshToken } = store.issueTokens(mira);
  store.revokeAll();
  assert.equal(store.verifyAccess(accessToken), null);
  assert.deepEqual(store.renewAccess(refreshToken), { problem: 'unknown' });
});

test('issueTokens refuses a user without an id and bad lifetimes', () => {
  const { store } = storeWithClock();
  for (const user of [null, undefined, 'mira', {}, { id: '' }, { id: 7 }]) {
    assert.throws(() => store.issueTokens(user), /user record with a non-empty text id/, JSON.stringify(user));
  }
  for (const options of [{ accessLifetimeMs: -1 }, { refreshLifetimeMs: 1.5 }, { accessLifetimeMs: '10' }]) {
    assert.throws(() => store.issueTokens(mira, options), /whole number of milliseconds/, JSON.stringify(options));
  }
});

test('an expired access token is told from one never issued until it is forgotten, a refresh lifetime later', () => {
  const { store, clock } = storeWithClock();
  const { accessToken } = store.issueTokens(mira);
  assert.equal(store.accessProblem(accessToken), null);
  assert.equal(store.accessProblem('at.never-issued'), 'unknown');
  clock.t += ACCESS_LIFETIME_MS;
  assert.equal(store.accessProblem(accessToken), 'expired');
  store.issueTokens(mira); // issuing sweeps what has expired
  assert.equal(store.accessProblem(accessToken), 'expired', 'still remembered');
  clock.t += REFRESH_LIFETIME_MS;
  store.issueTokens(mira);
  assert.equal(store.accessProblem(accessToken), 'unknown');
});

test('a snapshot restored into a new store keeps every session as it was, users found by id', () => {
  const { store, clock } = storeWithClock();
  const changes = [];
  const watched = createTokenStore({ now: () => clock.t, onChange: () => changes.push('change') });
  const first = watched.issueTokens(mira);
  const rotated = watched.rotateRefresh(first.refreshToken).tokens;
  const renewed = watched.renewAccess(rotated.refreshToken).accessToken;
  assert.equal(changes.length, 3, 'issue, rotation and renewal each report a change');

  const copy = JSON.parse(JSON.stringify(watched.snapshot()));
  const users = new Map([[mira.id, mira]]);
  store.restore(copy, (id) => users.get(id));
  for (const token of [first.accessToken, rotated.accessToken, renewed]) assert.equal(store.verifyAccess(token), mira);
  assert.deepEqual(store.rotateRefresh(first.refreshToken), { problem: 'rotated' }, 'retired stays retired');
  clock.t += RETIRED_REFRESH_GRACE_MS + 1;
  assert.deepEqual(store.renewAccess(first.refreshToken), { problem: 'rotated' }, 'its grace ran from the rotation');
  assert.ok(store.rotateRefresh(rotated.refreshToken).tokens);

  for (const bad of [null, { access: [] }, { access: [{ token: 'at.x', user: 'u-2', expiresAt: 1 }], refresh: [] }]) {
    assert.throws(() => store.restore(bad, (id) => users.get(id)), TypeError, JSON.stringify(bad));
  }
  assert.equal(store.verifyAccess(renewed), mira, 'a refused snapshot changes nothing');
});
