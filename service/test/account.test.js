import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';
import { findUserByName } from '../src/users/demoUsers.js';

const svc = useTestService();

async function send(method, path, { token, body } = {}) {
  const headers = {};
  if (token) headers.authorization = `Bearer ${token}`;
  if (body !== undefined) headers['content-type'] = 'application/json';
  const res = await fetch(`${svc.base}${path}`, { method, headers, body: typeof body === 'string' ? body : body && JSON.stringify(body) });
  return { status: res.status, body: await res.json() };
}

const signIn = async (username, password) => svc.post('/api/app2/auth/login', { username, password });
const tokenOf = async (username) => (await signIn(username, { demo: 'velmora-demo', mira: 'mira-premium', sora: 'sora-lapsed' }[username])).body.accessToken;
const changePassword = (token, body) => send('POST', '/api/app2/users/update/password', { token, body });
const activate = (token, code) => send('GET', `/api/app2/codes/sub/activate/${encodeURIComponent(code)}`, { token });
const me = (token) => send('GET', '/api/users/me', { token });

describe('password change', () => {
  test('the new password signs in, the old one no longer does, open sessions stay; a reset restores the demo password', async () => {
    const token = await tokenOf('demo');
    assert.deepEqual(await changePassword(token, { password: 'new-secret-1' }), { status: 200, body: { changed: true } });

    assert.equal((await signIn('demo', 'velmora-demo')).status, 401);
    assert.equal((await signIn('demo', 'new-secret-1')).status, 201);
    assert.equal((await signIn('mira', 'new-secret-1')).status, 401, 'only that account changed');
    assert.equal((await me(token)).status, 200, 'the session that changed it stays open');

    await svc.reset();
    assert.equal((await signIn('demo', 'velmora-demo')).status, 201);
    assert.equal((await signIn('demo', 'new-secret-1')).status, 401);
  });

  test('refusals: no session 401; a weak, spaced or missing password 400, and the old password still works', async () => {
    const token = await tokenOf('sora');
    const cases = [
      [undefined, { password: 'new-secret-1' }, 401, /no bearer token/],
      ['at.not-issued', { password: 'new-secret-1' }, 401, /not known or has expired/],
      [token, { password: 'short7c' }, 400, /at least 8 characters/],
      // Seven characters in ten UTF-16 units: lengths count characters.
      [token, { password: 'пар😀😀😀x' }, 400, /at least 8 characters/],
      [token, { password: 'with space' }, 400, /white space/],
      [token, { password: 'tab\tinside' }, 400, /white space/],
      [token, { password: 12345678 }, 400, /"password" must be a text/],
      [token, {}, 400, /"password" must be a text/],
      [token, '["password"]', 400, /expected a JSON object/],
      [token, 'not json', 400, /not valid JSON/],
    ];
    for (const [who, body, status, error] of cases) {
      const answer = await changePassword(who, body);
      assert.equal(answer.status, status, JSON.stringify(body));
      assert.match(answer.body.error, error);
    }
    assert.equal((await signIn('sora', 'sora-lapsed')).status, 201);
  });
});

describe('gift codes', () => {
  test('a code gives Premium once, whatever its letter case; the next user gets 409; a reset restores codes and accounts', async () => {
    const token = await tokenOf('demo');
    assert.equal((await me(token)).body.sub, false);

    const before = Date.now();
    const first = await activate(token, '  velmora-premium-30 ');
    assert.equal(first.status, 200);
    assert.equal(first.body.activated, true);
    assert.equal(first.body.code, 'VELMORA-PREMIUM-30');
    assert.equal(first.body.days, 30);
    const [{ endDate }] = first.body.subscriptions;
    const days = (Date.parse(endDate) - before) / 86_400_000;
    assert.ok(days > 29.99 && days < 30.01, `ends in 30 days, got ${days}`);
    assert.deepEqual((await me(token)).body, { ...findUserByName('demo'), sub: true, subscriptions: [{ endDate }] });

    const again = await activate(await tokenOf('sora'), 'VELMORA-PREMIUM-30');
    assert.equal(again.status, 409);
    assert.match(again.body.error, /already been activated/);

    const codes = (await send('GET', '/__test/gift-codes')).body.codes;
    assert.equal(codes.find((c) => c.code === 'VELMORA-PREMIUM-30').usedBy, 'demo');

    await svc.reset();
    assert.equal(findUserByName('demo').sub, false);
    assert.deepEqual(findUserByName('demo').subscriptions, []);
    assert.equal((await activate(await tokenOf('sora'), 'VELMORA-PREMIUM-30')).status, 200);
  });

  test('Premium from a code runs on after a subscription still running', async () => {
    const token = await tokenOf('mira');
    const running = Date.parse(findUserByName('mira').subscriptions[0].endDate);
    const { status, body } = await activate(token, 'VELMORA-PREMIUM-90');
    assert.equal(status, 200);
    assert.equal(Date.parse(body.subscriptions.at(-1).endDate), running + 90 * 86_400_000);
  });

  test('refusals: unknown code 404, a code used before the run 409, no session 401, no code at all 404', async () => {
    const token = await tokenOf('sora');
    const cases = [
      [token, 'NOPE-0000', 404, /not known/],
      [token, 'VELMORA-USED-0000', 409, /already been activated/],
      // A code with a slash or a question mark arrives as one path segment and is simply unknown.
      [token, 'VELMORA/PREMIUM?30', 404, /not known/],
      [undefined, 'VELMORA-PREMIUM-365', 401, /no bearer token/],
      [token, '', 404, /no route/],
    ];
    for (const [who, code, status, error] of cases) {
      const answer = await activate(who, code);
      assert.equal(answer.status, status, code);
      assert.match(answer.body.error, error, code);
    }
    assert.equal(findUserByName('sora').sub, false);
    assert.equal((await activate(token, 'VELMORA-PREMIUM-365')).status, 200, 'refused attempts used nothing up');
  });
});
