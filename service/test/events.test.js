import { test } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import WebSocket from 'ws';
import { useTestService } from './helpers.js';

const svc = useTestService();

const socketUrl = () => `${svc.base.replace('http:', 'ws:')}/api/events/ws/connect`;

async function post(path, value) {
  const res = await fetch(`${svc.base}${path}`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: value === undefined ? undefined : JSON.stringify(value),
  });
  return { status: res.status, body: await res.json() };
}

async function accessToken(username = 'demo') {
  const { status, body } = await post('/__test/tokens', { username });
  assert.equal(status, 200, JSON.stringify(body));
  return body.accessToken;
}

const eventsLog = async () => (await fetch(`${svc.base}/__test/events`)).json();

// Resolves with the HTTP status of a refused handshake, or 101 once open.
function handshake(url, headers) {
  const ws = new WebSocket(url, { headers });
  return new Promise((resolve, reject) => {
    ws.on('open', () => resolve({ status: 101, ws }));
    ws.on('unexpected-response', (req, res) => {
      resolve({ status: res.statusCode });
      req.destroy();
    });
    ws.on('error', reject);
  });
}

async function openSocket(username = 'demo') {
  const { status, ws } = await handshake(socketUrl(), { authorization: `Bearer ${await accessToken(username)}` });
  assert.equal(status, 101);
  return ws;
}

async function until(probe, what) {
  for (let i = 0; i < 200; i += 1) {
    const value = await probe();
    if (value) return value;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`timed out waiting for ${what}`);
}

test('a handshake needs a live access token and the socket path', async () => {
  const token = await accessToken();
  const cases = [
    [socketUrl(), {}, 401],
    [socketUrl(), { authorization: 'Bearer at.not-issued' }, 401],
    [socketUrl(), { authorization: `Basic ${token}` }, 401],
    [`${svc.base.replace('http:', 'ws:')}/api/events/other`, { authorization: `Bearer ${token}` }, 404],
    [socketUrl(), { authorization: `Bearer ${token}` }, 101],
  ];
  for (const [url, headers, expected] of cases) {
    const { status, ws } = await handshake(url, headers);
    assert.equal(status, expected, `${url} ${JSON.stringify(headers)}`);
    ws?.terminate();
  }
  const { connections } = await eventsLog();
  assert.equal(connections.length, 1, 'only the accepted handshake is a connection');
  assert.equal(connections[0].user, 'demo');
  assert.equal(connections[0].headers.authorization, `Bearer ${token}`);
});

test('every frame a client sends is recorded in order with its connection and user', async () => {
  const ws = await openSocket('mira');
  ws.send('{"type":"send_watch_data"}');
  ws.send(Buffer.from([1, 2, 255]));
  ws.ping(Buffer.from('p'));
  ws.close(1000, 'Disconnected by client');
  await once(ws, 'close');

  const { frames, connections } = await until(async () => {
    const log = await eventsLog();
    return log.frames.some((f) => f.type === 'close') && log;
  }, 'the close frame in the log');
  assert.deepEqual(
    frames.map(({ type, data, code, reason, user }) => ({ type, data, code, reason, user })),
    [
      { type: 'text', data: '{"type":"send_watch_data"}', code: undefined, reason: undefined, user: 'mira' },
      { type: 'binary', data: [1, 2, 255], code: undefined, reason: undefined, user: 'mira' },
      { type: 'ping', data: [112], code: undefined, reason: undefined, user: 'mira' },
      { type: 'close', data: undefined, code: 1000, reason: 'Disconnected by client', user: 'mira' },
    ],
  );
  assert.ok(frames.every((f) => f.connection === connections[0].id));
  assert.deepEqual(connections[0].closed, { code: 1000, reason: 'Disconnected by client' });
});

test('switches send a text, close with a code and reason, or drop the connection', async () => {
  const first = await openSocket();
  const second = await openSocket();
  const { connections } = await eventsLog();
  const [firstId, secondId] = connections.map((c) => c.id);

  const received = once(first, 'message');
  assert.deepEqual((await post('/__test/events/send', { text: 'hello', connection: firstId })).body, { sent: 1 });
  assert.equal(String((await received)[0]), 'hello');

  const closed = once(first, 'close');
  assert.deepEqual((await post('/__test/events/close', { code: 4000, reason: 'bye', connection: firstId })).body, { closed: 1 });
  const [code, reason] = await closed;
  assert.equal(code, 4000);
  assert.equal(String(reason), 'bye');

  // No close frame: the client sees the abnormal closure code.
  const dropped = once(second, 'close');
  assert.deepEqual((await post('/__test/events/drop', { connection: secondId })).body, { dropped: 1 });
  assert.equal((await dropped)[0], 1006);

  assert.deepEqual((await post('/__test/events/send', { text: 'nobody' })).body, { sent: 0 });
});

test('a flood sends its numbered texts complete and in order to the chosen connection', async () => {
  const flooded = await openSocket();
  const spared = await openSocket();
  const { connections } = await eventsLog();
  const texts = [];
  flooded.on('message', (data) => texts.push(String(data)));
  let sparedGot = 0;
  spared.on('message', () => (sparedGot += 1));

  assert.deepEqual((await post('/__test/events/flood', { count: 5000, prefix: 'm', connection: connections[0].id })).body, {
    sent: 1,
  });
  await until(() => texts.length >= 5000, 'the flood');
  assert.deepEqual(texts, Array.from({ length: 5000 }, (_, i) => `m${i}`));
  assert.equal(sparedGot, 0);

  for (const body of [{ count: 0 }, { count: 1.5 }, { count: 1_000_001 }, { count: 3, prefix: 7 }]) {
    assert.equal((await post('/__test/events/flood', body)).status, 400, JSON.stringify(body));
  }
});

test('control requests are checked, and reset ends connections and empties the log', async () => {
  const refused = [
    ['/__test/events/send', { text: 5 }],
    ['/__test/events/close', { code: 1005, reason: '' }],
    ['/__test/events/close', { code: 1000, reason: 'x'.repeat(124) }],
    ['/__test/events/drop', { connection: 'first' }],
  ];
  for (const [path, body] of refused) {
    const { status } = await post(path, body);
    assert.equal(status, 400, `${path} ${JSON.stringify(body)}`);
  }

  const ws = await openSocket();
  ws.send('before reset');
  await until(async () => (await eventsLog()).frames.length > 0, 'the text in the log');
  const ended = once(ws, 'close');
  await svc.reset();
  await ended;
  assert.deepEqual(await eventsLog(), { connections: [], frames: [] });
});
