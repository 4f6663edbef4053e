import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createEmailCodeStore, EMAIL_CODE_LIFETIME_MS } from '../src/auth/emailCodes.js';
import { findUserByEmail, demoEmailOf } from '../src/users/demoEmails.js';

const demo = { id: 'u-1', username: 'demo' };

test('a code signs in until its lifetime ends, and only once', () => {
  const clock = { t: 1_700_000_000_000 };
  const store = createEmailCodeStore({ now: () => clock.t });

  const first = store.send(demo, 'demo@velmora.test', 'r');
  clock.t += EMAIL_CODE_LIFETIME_MS - 1;
  assert.equal(store.take(first.code), demo);
  assert.equal(store.take(first.code), null, 'used');

  const second = store.send(demo, 'demo@velmora.test', 'r');
  assert.notEqual(second.code, first.code);
  clock.t += EMAIL_CODE_LIFETIME_MS;
  assert.equal(store.take(second.code), null, 'expired');

  for (const code of ['', undefined, 123456, 'L123456R']) assert.equal(store.take(code), null, String(code));
  assert.deepEqual(store.outbox().map((m) => m.code), [first.code, second.code]);
});

test('demo addresses name their user; anything else names nobody', () => {
  assert.equal(findUserByEmail(demoEmailOf('mira')).username, 'mira');
  assert.equal(findUserByEmail('  SORA@velmora.test ').username, 'sora');
  for (const email of ['nobody@velmora.test', 'demo@velmora.test.evil', 'demo@@velmora.test', 'demo', '', null]) {
    assert.equal(findUserByEmail(email), null, String(email));
  }
});
