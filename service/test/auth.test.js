import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';
import { findUserByName } from '../src/users/demoUsers.js';
import { verifyAccess } from '../src/auth/tokens.js';

const svc = useTestService();

const post = (path, value) => svc.post(path, value);

async function mint(username = 'demo', lifetimes = {}) {
  const { status, body } = await post('/__test/tokens', { username, ...lifetimes });
  assert.equal(status, 200, JSON.stringify(body));
  return body;
}

async function me(authorization) {
  const res = await fetch(`${svc.base}/api/users/me`, { headers: authorization ? { authorization } : {} });
  return { status: res.status, body: await res.json() };
}

test('users/me answers the record of the bearer token user, without the password', async () => {
  for (const username of ['demo', 'mira']) {
    const { accessToken } = await mint(username);
    const { status, body } = await me(`Bearer ${accessToken}`);
    assert.equal(status, 200);
    assert.deepEqual(body, findUserByName(username));
    assert.equal(body.username, username);
    assert.match(body.id, /-/);
    assert.equal('password' in body, false);
  }
});

test('users/me refuses with 401 a missing, foreign, unknown or expired token', async () => {
  const { accessToken, refreshToken } = await mint('demo');
  const { accessToken: expired } = await mint('demo', { accessLifetimeMs: 0 });
  const cases = [
    [undefined, /no bearer token/],
    [`Basic ${accessToken}`, /no bearer token/],
    ['Bearer', /no bearer token/],
    [`Bearer ${refreshToken}`, /not known or has expired/],
    ['Bearer at.made-up', /not known or has expired/],
    [`Bearer ${expired}`, /not known or has expired/],
  ];
  for (const [authorization, reason] of cases) {
    const { status, body } = await me(authorization);
    assert.equal(status, 401, String(authorization));
    assert.match(body.error, reason, String(authorization));
  }
});

test('rotation gives a new pair and retires the old refresh token; access renewal gives an access token', async () => {
  const first = await mint('demo');

  const rotated = await post('/api/users/auth/refresh', { refreshToken: first.refreshToken });
  assert.equal(rotated.status, 201);
  assert.deepEqual(Object.keys(rotated.body).sort(), ['accessToken', 'refreshToken']);
  assert.notEqual(rotated.body.refreshToken, first.refreshToken);
  assert.equal((await me(`Bearer ${rotated.body.accessToken}`)).status, 200);

  const again = await post('/api/users/auth/refresh', { refreshToken: first.refreshToken });
  assert.equal(again.status, 401);
  assert.match(again.body.error, /already rotated/);

  // Right after a rotation the old token still renews access (the client's hook does exactly this).
  const renewed = await post('/api/users/auth/access', { refreshToken: first.refreshToken });
  assert.equal(renewed.status, 201);
  assert.deepEqual(Object.keys(renewed.body), ['accessToken']);
  assert.equal((await me(`Bearer ${renewed.body.accessToken}`)).body.username, 'demo');

  // The module's verifyAccess, which other areas use, sees the same sessions.
  assert.equal(verifyAccess(renewed.body.accessToken)?.username, 'demo');
});

test('renewal calls refuse unknown and expired refresh tokens with 401', async () => {
  const { refreshToken: expired } = await mint('demo', { refreshLifetimeMs: 0 });
  for (const path of ['/api/users/auth/refresh', '/api/users/auth/access']) {
    for (const [token, reason] of [['rt.made-up', /not known/], [expired, /expired/]]) {
      const { status, body } = await post(path, { refreshToken: token });
      assert.equal(status, 401, `${path} ${token}`);
      assert.match(body.error, reason, `${path} ${token}`);
    }
  }
});

test('renewal calls refuse bodies without a refresh token with 400', async () => {
  const cases = [
    ['{', /not valid JSON/],
    ['[]', /expected a JSON object/],
    ['null', /expected a JSON object/],
    [{}, /"refreshToken" must be a non-empty text/],
    [{ refreshToken: '' }, /"refreshToken" must be a non-empty text/],
    [{ refreshToken: 5 }, /"refreshToken" must be a non-empty text/],
  ];
  for (const path of ['/api/users/auth/refresh', '/api/users/auth/access']) {
    for (const [body, reason] of cases) {
      const answer = await post(path, body);
      assert.equal(answer.status, 400, `${path} ${JSON.stringify(body)}`);
      assert.match(answer.body.error, reason, `${path} ${JSON.stringify(body)}`);
    }
  }
});

test('the access-only switch makes rotation answer an access token alone and rotate nothing', async () => {
  const { refreshToken } = await mint('demo');
  assert.equal((await svc.flip('auth:refresh', 'access-only')).status, 200);

  const answer = await post('/api/users/auth/refresh', { refreshToken });
  assert.equal(answer.status, 201);
  assert.deepEqual(Object.keys(answer.body), ['accessToken']);
  assert.equal((await me(`Bearer ${answer.body.accessToken}`)).status, 200);

  await svc.flip('auth:refresh', null);
  assert.equal((await post('/api/users/auth/refresh', { refreshToken })).status, 201, 'the token was not retired');

  const bad = await svc.flip('auth:refresh', true);
  assert.equal(bad.status, 400);
  assert.match(bad.body.error, /expected "access-only"/);
});

test('reset ends every session', async () => {
  const { accessToken, refreshToken } = await mint('demo');
  await svc.reset();
  assert.equal((await me(`Bearer ${accessToken}`)).status, 401);
  assert.equal((await post('/api/users/auth/access', { refreshToken })).status, 401);
});

test('minting is refused for unknown users and bad lifetimes, and is not logged', async () => {
  const unknown = await post('/__test/tokens', { username: 'nobody' });
  assert.equal(unknown.status, 404);
  assert.match(unknown.body.error, /no demo user "nobody"; known: demo, mira, sora/);
  for (const body of [{ username: 'demo', accessLifetimeMs: -1 }, { username: 'demo', refreshLifetimeMs: 'soon' }]) {
    const answer = await post('/__test/tokens', body);
    assert.equal(answer.status, 400, JSON.stringify(body));
    assert.match(answer.body.error, /whole number of milliseconds/);
  }
  assert.equal((await post('/__test/tokens', [])).status, 400);

  const { refreshToken } = await mint('demo');
  await post('/api/users/auth/access', { refreshToken });
  const logged = await svc.log();
  assert.deepEqual(logged.map((e) => `${e.method} ${e.path}`), ['POST /api/users/auth/access']);
  assert.deepEqual(JSON.parse(logged[0].body), { refreshToken });
});
