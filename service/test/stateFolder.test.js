// A service started with --state keeps its sessions and what users changed across a
// restart; one whose state folder was removed no longer knows the sessions it issued.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { runService } from './helpers.js';
import { png } from './imageFixtures.js';

/** A service process on a free port with the state folder `dir`; `call(method, path, { token, body })`. */
async function startWithState(dir) {
  const run = runService(['--port', '0', '--state', dir]);
  const { url } = await run.listening;
  const call = async (method, path, { token, body } = {}) => {
    const headers = token ? { authorization: `Bearer ${token}` } : {};
    if (body !== undefined && !(body instanceof FormData)) headers['content-type'] = 'application/json';
    const res = await fetch(`${url}${path}`, { method, headers, body: body instanceof FormData ? body : body && JSON.stringify(body) });
    const type = res.headers.get('content-type') ?? '';
    return { status: res.status, type, body: type.includes('json') ? await res.json() : Buffer.from(await res.arrayBuffer()) };
  };
  const stop = async () => {
    run.child.kill('SIGTERM');
    return run.exited;
  };
  return { call, stop };
}

test('a restart on the same state folder keeps sessions and users\' changes; a removed folder ends the sessions', async (t) => {
  const dir = join(mkdtempSync(join(tmpdir(), 'velmora-state-')), 'state');
  t.after(() => rmSync(join(dir, '..'), { recursive: true, force: true }));

  const first = await startWithState(dir);
  const signedIn = await first.call('POST', '/api/app2/auth/login', { body: { username: 'demo', password: 'velmora-demo' } });
  assert.equal(signedIn.status, 201);
  const { accessToken: token, refreshToken } = signedIn.body;
  assert.equal((await first.call('POST', '/__test/switch', { body: { name: 'upload:delay', value: 0 } })).status, 200);
  const form = new FormData();
  form.append('upload', new Blob([png(300, 300)]), 'blob');
  const changes = [
    ['POST', '/api/episodes/saves/save', { anime_id: 7, number: 2, translation: 'AniDUB', time: 321, duration: 1440 }, 201],
    ['PUT', '/api/users/friends/requests/sora', undefined, 200], // accepts sora's request
    ['GET', '/api/app2/codes/sub/activate/VELMORA-PREMIUM-30', undefined, 200],
    ['POST', '/api/app2/users/update/password', { password: 'chosen-secret' }, 200],
    ['POST', '/api/media/a/upload/avatar', form, 201],
  ];
  for (const [method, path, body, status] of changes) {
    assert.equal((await first.call(method, path, { token, body })).status, status, `${method} ${path}`);
  }
  const stopped = await first.stop();
  assert.equal(stopped.code, 0, stopped.stderr);
  assert.match(stopped.stdout, /keeping sessions and users' changes in .*state \(nothing to restore yet\)/);
  assert.deepEqual(readdirSync(dir).sort(), ['accounts.json', 'friends.json', 'gift-codes.json', 'saves.json', 'sessions.json', 'uploads.json']);

  const second = await startWithState(dir);
  try {
    const me = await second.call('GET', '/api/users/me', { token });
    assert.equal(me.status, 200, 'the session of the first run');
    assert.equal(me.body.sub, true, 'Premium from the code');
    assert.equal((await second.call('POST', '/api/users/auth/access', { body: { refreshToken } })).status, 201);
    assert.equal((await second.call('GET', '/api/episodes/saves/recently', { token })).body[0], 7);
    assert.equal((await second.call('GET', '/api/users/friends/status/sora', { token })).body, 'friend');
    assert.equal((await second.call('GET', '/api/app2/codes/sub/activate/VELMORA-PREMIUM-30', { token })).status, 409);
    const passwords = [['chosen-secret', 201], ['velmora-demo', 401]];
    for (const [password, status] of passwords) {
      assert.equal((await second.call('POST', '/api/app2/auth/login', { body: { username: 'demo', password } })).status, status, password);
    }
    const avatar = await second.call('GET', '/media/media/user/demo/60');
    assert.deepEqual([avatar.type, avatar.body], ['image/png', png(300, 300)]);
  } finally {
    await second.stop();
  }

  rmSync(dir, { recursive: true });
  const third = await startWithState(dir);
  try {
    const me = await third.call('GET', '/api/users/me', { token });
    assert.equal(me.status, 403, 'a session the service no longer knows is over');
    assert.equal((await third.call('POST', '/api/app2/auth/login', { body: { username: 'demo', password: 'velmora-demo' } })).status, 201);
  } finally {
    await third.stop();
  }
});

test('a state file that cannot be restored stops the start with its name and is left as it was', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'velmora-state-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const cases = [
    ['sessions.json', '{"access": [', /state file .*sessions\.json is not valid JSON/],
    ['sessions.json', '{"access": [{"token": "at.x", "user": "nobody", "expiresAt": 1}], "refresh": []}', /sessions\.json cannot be restored: expected a token with a known user id/],
    ['saves.json', '[]', /saves\.json cannot be restored: expected \{ nextId, byUser \}/],
  ];
  for (const [name, text, reason] of cases) {
    rmSync(join(dir, name), { force: true });
    writeFileSync(join(dir, name), text);
    const { code, stderr } = await runService(['--port', '0', '--state', dir]).exited;
    assert.equal(code, 2, name);
    assert.match(stderr, reason);
    assert.equal(readFileSync(join(dir, name), 'utf8'), text, 'not overwritten');
    rmSync(join(dir, name));
  }
});
