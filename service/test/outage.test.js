import { test } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import WebSocket from 'ws';
import { useTestService } from './helpers.js';

const svc = useTestService({ reset: false });

const me = (token) => fetch(`${svc.base}/api/users/me`, { headers: { authorization: `Bearer ${token}` } });
const refused = (promise) =>
  promise.then(
    (res) => assert.fail(`expected a refused connection, got ${res.status}`),
    (err) => assert.equal(err.cause?.code, 'ECONNREFUSED', String(err.cause ?? err)),
  );

test('an outage refuses connections for its time, drops the events socket, then serves the same sessions again', async () => {
  const { body: tokens } = await svc.post('/__test/tokens', { username: 'demo' });
  const socket = new WebSocket(`${svc.base.replace('http:', 'ws:')}/api/events/ws/connect`, {
    headers: { authorization: `Bearer ${tokens.accessToken}` },
  });
  await once(socket, 'open');
  const closed = once(socket, 'close');

  const started = Date.now();
  assert.deepEqual(await svc.post('/__test/outage', { ms: 600 }), { status: 200, body: { outageMs: 600 } });
  const [code] = await closed;
  assert.equal(code, 1006, 'ended without a close frame');
  await me(tokens.accessToken).then(
    (res) => assert.fail(`an answer during the outage: ${res.status}`),
    () => {}, // a kept-alive connection of the client may end instead of being refused
  );
  await refused(me(tokens.accessToken));

  let answer;
  while (!answer && Date.now() - started < 5000) {
    answer = await me(tokens.accessToken).catch(() => undefined);
    if (!answer) await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.ok(Date.now() - started >= 600, 'not back before its time');
  assert.equal(answer?.status, 200, 'the session issued before the outage still holds');
  assert.equal((await answer.json()).username, 'demo');
});

test.describe('a malformed outage is refused and changes nothing', () => {
  for (const value of [{}, { ms: 0 }, { ms: 1.5 }, { ms: '100' }, { ms: 600001 }]) {
    test(JSON.stringify(value), async () => {
      const { status, body } = await svc.post('/__test/outage', value);
      assert.equal(status, 400);
      assert.match(body.error, /"ms" must be/);
      assert.equal((await fetch(`${svc.base}/health`)).status, 200);
    });
  }
});
