import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';

const svc = useTestService({
  // Stand-in routes of the kind later areas add, on paths no real area owns.
  routes: (router) => {
    router.get('/api/probe/me', ({ res }) => res.end(JSON.stringify({ username: 'demo' })));
    router.post('/api/probe/me', ({ res }) => res.end('posted'));
    router.get('/api/users/:name/friends', ({ res, params }) => res.end(params.name));
  },
});

test('a status switch answers its route only, keeping the CORS grant', async () => {
  assert.equal((await svc.flip('status:/api/probe/me', 403)).status, 200);
  const hit = await fetch(`${svc.base}/api/probe/me`, { headers: { origin: 'velmora://localhost' } });
  assert.equal(hit.status, 403);
  assert.equal(hit.headers.get('access-control-allow-origin'), 'velmora://localhost');
  assert.match((await hit.json()).error, /status 403/);
  const other = await fetch(`${svc.base}/api/users/alice/friends`);
  assert.equal(other.status, 200);
  assert.equal(await other.text(), 'alice');
});

test('status 204 answers with an empty body', async () => {
  await svc.flip('status:/api/probe/me', 204);
  const res = await fetch(`${svc.base}/api/probe/me`);
  assert.equal(res.status, 204);
  assert.equal(await res.text(), '');
});

test('the most specific switch wins: exact over prefix, method-qualified over any method', async () => {
  await svc.flip('status:/api/*', 500);
  await svc.flip('status:/api/probe/me', 403);
  await svc.flip('status:POST /api/probe/me', 401);
  const cases = [
    ['GET', '/api/probe/me', 403],
    ['POST', '/api/probe/me', 401],
    ['GET', '/api/users/bob/friends', 500],
    ['GET', '/health', 200],
  ];
  for (const [method, path, status] of cases) {
    const res = await fetch(`${svc.base}${path}`, { method });
    assert.equal(res.status, status, `${method} ${path}`);
  }
});

test('a value of null turns a switch off', async () => {
  await svc.flip('status:/api/probe/me', 500);
  await svc.flip('status:/api/probe/me', null);
  assert.equal((await fetch(`${svc.base}/api/probe/me`)).status, 200);
});

test('a drop switch closes the connection without an answer', async () => {
  await svc.flip('drop:/api/probe/me', true);
  await assert.rejects(fetch(`${svc.base}/api/probe/me`), TypeError);
  assert.equal((await fetch(`${svc.base}/health`)).status, 200);
});

test('a delay switch holds the answer while other routes answer', async () => {
  await svc.flip('delay:/api/probe/me', 600000);
  let settled = false;
  const held = fetch(`${svc.base}/api/probe/me`).then(
    () => { settled = true; },
    () => { settled = true; },
  );
  // The held request reached the service (it is in the log) yet has no answer.
  for (let i = 0; i < 100 && (await svc.log('?path=/api/probe/me')).length === 0; i += 1) {
    await new Promise((r) => setTimeout(r, 20));
  }
  assert.equal((await svc.log('?path=/api/probe/me')).length, 1);
  assert.equal((await fetch(`${svc.base}/health`)).status, 200);
  assert.equal(settled, false);
  // The held fetch ends when the test service closes; nothing to await here.
  held.catch(() => {});
});

test('a hold switch keeps answers back until it is turned off; a reset lets them go too', async () => {
  await svc.flip('hold:/api/probe/*', true);
  const outcomes = [];
  const ask = (label) => fetch(`${svc.base}/api/probe/me`).then(async (res) => outcomes.push([label, res.status, await res.text()]));
  const first = ask('first');
  for (let i = 0; i < 100 && (await svc.log('?path=/api/probe/me')).length === 0; i += 1) {
    await new Promise((r) => setTimeout(r, 20));
  }
  assert.equal((await fetch(`${svc.base}/api/users/bob/friends`)).status, 200, 'other routes answer meanwhile');
  await svc.flip('hold:/api/probe/me', true); // a second, narrower hold: both must go before the answer
  await svc.flip('hold:/api/probe/*', null);
  await new Promise((r) => setTimeout(r, 50));
  assert.deepEqual(outcomes, []);
  await svc.flip('hold:/api/probe/me', null);
  await first;
  assert.deepEqual(outcomes, [['first', 200, '{"username":"demo"}']]);

  // A held request goes through the other switches once let go.
  await svc.flip('hold:/api/probe/me', true);
  await svc.flip('status:/api/probe/me', 503);
  const second = ask('second');
  for (let i = 0; i < 100 && (await svc.log('?path=/api/probe/me')).length < 2; i += 1) {
    await new Promise((r) => setTimeout(r, 20));
  }
  await svc.reset();
  await second;
  assert.equal(outcomes[1][1], 200, 'the reset turned the status switch off as well');
});

test('reset turns every switch off and empties the log', async () => {
  await svc.flip('status:/api/*', 503);
  await fetch(`${svc.base}/api/probe/me`);
  assert.equal((await svc.log()).length, 1);
  assert.deepEqual((await svc.reset()).body, { ok: true });
  assert.deepEqual(await svc.log(), []);
  assert.equal((await fetch(`${svc.base}/api/probe/me`)).status, 200);
  const listed = await (await fetch(`${svc.base}/__test/switches`)).json();
  assert.deepEqual(listed.switches, []);
});

test('bad switch requests are refused with a reason', async () => {
  const cases = [
    [{ name: 'slow:/api/probe/me', value: 1 }, /unknown switch kind "slow"/],
    [{ name: 'status/api/probe/me', value: 403 }, /must look like "<kind>:<target>"/],
    [{ name: 'status:api/users/me', value: 403 }, /must be a path starting with "\/"/],
    [{ name: 'status:/api/probe/me', value: '403' }, /integer HTTP status/],
    [{ name: 'status:/api/probe/me', value: 99 }, /integer HTTP status/],
    [{ name: 'delay:/api/probe/me', value: -5 }, /milliseconds/],
    [{ name: 'drop:/api/probe/me', value: 1 }, /expected true/],
    [{ name: 'hold:/api/probe/me', value: 5000 }, /expected true/],
    [{ name: 'drop:/api/probe/me' }, /missing "value"/],
    [{ value: 403 }, /"name" must be a non-empty string/],
    [[1, 2], /expected a JSON object/],
  ];
  for (const [body, reason] of cases) {
    const res = await fetch(`${svc.base}/__test/switch`, { method: 'POST', body: JSON.stringify(body) });
    assert.equal(res.status, 400, JSON.stringify(body));
    assert.match((await res.json()).error, reason, JSON.stringify(body));
  }
  const notJson = await fetch(`${svc.base}/__test/switch`, { method: 'POST', body: '{name:' });
  assert.equal(notJson.status, 400);
  assert.match((await notJson.json()).error, /not valid JSON/);
  const listed = await (await fetch(`${svc.base}/__test/switches`)).json();
  assert.deepEqual(listed.switches, [], 'no refused switch was stored');
});
