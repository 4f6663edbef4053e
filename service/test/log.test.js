import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';

const svc = useTestService({ routes: (router) => router.post('/api/saves', ({ res }) => res.end('{}')) });

test('the log keeps what the client sent, including its bearer token', async () => {
  await fetch(`${svc.base}/api/saves?anime=7`, {
    method: 'POST',
    headers: { authorization: 'Bearer secret-token', 'content-type': 'application/json' },
    body: JSON.stringify({ episode: 3, time: 120 }),
  });
  await fetch(`${svc.base}/health`);
  const [save, health, ...rest] = await svc.log();
  assert.deepEqual(rest, []);
  assert.equal(save.method, 'POST');
  assert.equal(save.path, '/api/saves');
  assert.equal(save.query, '?anime=7');
  assert.equal(save.headers.authorization, 'Bearer secret-token');
  assert.deepEqual(JSON.parse(save.body), { episode: 3, time: 120 });
  assert.equal(health.path, '/health');
  assert.ok(health.seq > save.seq);
});

test('binary bodies are logged by size; control requests are not logged', async () => {
  await fetch(`${svc.base}/api/saves`, {
    method: 'POST',
    headers: { 'content-type': 'image/png' },
    body: new Uint8Array(1000),
  });
  await svc.flip('status:/x', 500);
  const entries = await svc.log();
  assert.equal(entries.length, 1);
  assert.deepEqual(entries[0].body, { bytes: 1000, contentType: 'image/png' });
});

test('the log can be filtered by method and path or path prefix', async () => {
  await fetch(`${svc.base}/api/saves`, { method: 'POST', body: '{}' });
  await fetch(`${svc.base}/api/saves`);
  await fetch(`${svc.base}/health`);
  const paths = (entries) => entries.map((e) => `${e.method} ${e.path}`);
  assert.deepEqual(paths(await svc.log('?method=post')), ['POST /api/saves']);
  assert.deepEqual(paths(await svc.log('?path=/api/*')), ['POST /api/saves', 'GET /api/saves']);
  assert.deepEqual(paths(await svc.log('?path=/health')), ['GET /health']);
});

test('unknown paths answer 404 and known paths with another method 405', async () => {
  const missing = await fetch(`${svc.base}/nowhere`);
  assert.equal(missing.status, 404);
  assert.match((await missing.json()).error, /no route for GET \/nowhere/);
  const wrong = await fetch(`${svc.base}/health`, { method: 'DELETE' });
  assert.equal(wrong.status, 405);
  assert.equal(wrong.headers.get('allow'), 'GET');
});
