import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';

const appOrigin = 'velmora://localhost';
const svc = useTestService({ reset: false });

test('answers from the app origin carry a credentialed CORS grant', async () => {
  const res = await fetch(`${svc.base}/health`, { headers: { origin: appOrigin } });
  assert.equal(res.status, 200);
  assert.deepEqual(await res.json(), { ok: true });
  assert.equal(res.headers.get('access-control-allow-origin'), appOrigin);
  assert.equal(res.headers.get('access-control-allow-credentials'), 'true');
  assert.match(res.headers.get('vary'), /Origin/);
});

test('other origins get no grant, though the request is still answered', async () => {
  for (const origin of ['http://127.0.0.1:5173', 'velmora://localhost.evil', 'velmora://other', 'https://localhost', 'null']) {
    const res = await fetch(`${svc.base}/health`, { headers: { origin } });
    assert.equal(res.status, 200, origin);
    assert.equal(res.headers.get('access-control-allow-origin'), null, origin);
    assert.equal(res.headers.get('access-control-allow-credentials'), null, origin);
  }
});

test('a preflight from the app names the methods and headers the client uses', async () => {
  const res = await fetch(`${svc.base}/api/users/me`, {
    method: 'OPTIONS',
    headers: {
      origin: appOrigin,
      'access-control-request-method': 'PATCH',
      'access-control-request-headers': 'Authorization, Content-Type',
    },
  });
  assert.equal(res.status, 204);
  assert.equal(res.headers.get('access-control-allow-origin'), appOrigin);
  assert.equal(res.headers.get('access-control-allow-credentials'), 'true');
  const methods = res.headers.get('access-control-allow-methods').split(/,\s*/);
  for (const m of ['GET', 'POST', 'PUT', 'PATCH', 'DELETE']) assert.ok(methods.includes(m), m);
  assert.deepEqual(res.headers.get('access-control-allow-headers').split(/,\s*/).sort(), ['authorization', 'content-type']);
});

test('preflights from other origins or asking for other headers are refused', async () => {
  const cases = [
    { origin: 'http://evil.example', headers: 'authorization', reason: /origin http:\/\/evil.example is not allowed/ },
    { origin: undefined, headers: 'authorization', reason: /origin \(none\) is not allowed/ },
    { origin: appOrigin, headers: 'authorization, x-debug', reason: /request headers not allowed: x-debug/ },
  ];
  for (const c of cases) {
    const headers = { 'access-control-request-method': 'GET', 'access-control-request-headers': c.headers };
    if (c.origin) headers.origin = c.origin;
    const res = await fetch(`${svc.base}/api/users/me`, { method: 'OPTIONS', headers });
    assert.equal(res.status, 403, JSON.stringify(c));
    assert.equal(res.headers.get('access-control-allow-methods'), null);
    assert.match((await res.json()).error, c.reason);
  }
});
