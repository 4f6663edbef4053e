// The page's WebSocket connections, held by the host: the events socket of the stand-in
// service, opened from the page through the host bridge.
import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { deployment } from '../lib/paths.js';
import { invoke, waitForUi } from '../lib/ui.js';
import { waitUntil } from '../lib/webdriver.js';
import { WebSocketServer } from '../../service/node_modules/ws/wrapper.mjs';

const desktop = useDesktop({ service: true });
const settings = deployment();

// Connects from the page; what the connection's channel delivers collects in window.__socketMessages.
function connectFromPage(session, headers) {
  return session.executeAsyncScript(
    `const [url, headers, done] = arguments;
     const bridge = window.__HOST_BRIDGE__;
     window.__socketMessages = [];
     const channel = bridge.transformCallback((envelope) => window.__socketMessages.push(envelope));
     bridge.invoke('plugin:websocket|connect', { url, onMessage: '__CHANNEL__:' + channel, config: { headers } })
       .then((value) => done({ value }), (error) => done({ error: String(error) }));`,
    [settings.EVENTS_WS_URL, headers],
  );
}

const pageMessages = (session) => session.executeScript('return window.__socketMessages;');

desktop.test('the page receives what the events socket sends, and the service what the page sends', async ({ session }) => {
  await waitForUi(session);
  const { accessToken } = await desktop.service.mintTokens('demo');

  const connected = await connectFromPage(session, [['authorization', `Bearer ${accessToken}`]]);
  assert.equal(typeof connected.value, 'number', JSON.stringify(connected));
  const id = connected.value;
  const { connections } = await desktop.service.json('/__test/events');
  assert.equal(connections.length, 1);
  assert.equal(connections[0].headers.authorization, `Bearer ${accessToken}`);
  assert.equal(connections[0].user, 'demo');

  assert.deepEqual(await desktop.service.json('/__test/events/send', { body: { text: 'привет от сервиса' } }), { sent: 1 });
  await waitUntil(async () => (await pageMessages(session)).length === 1, { message: 'the text on the page' });
  assert.deepEqual(await pageMessages(session), [{ id: 0, message: { type: 'Text', data: 'привет от сервиса' } }]);

  assert.deepEqual(await invoke(session, 'plugin:websocket|send', { id, message: { type: 'Text', data: '{"type":"ping"}' } }), {
    value: null,
  });
  await waitUntil(async () => (await desktop.service.json('/__test/events')).frames.length === 1, { message: 'the frame at the service' });
  const [frame] = (await desktop.service.json('/__test/events')).frames;
  assert.deepEqual({ type: frame.type, data: frame.data }, { type: 'text', data: '{"type":"ping"}' });

  assert.deepEqual(await desktop.service.json('/__test/events/close', { body: { code: 4000, reason: 'bye' } }), { closed: 1 });
  await waitUntil(async () => (await pageMessages(session)).length === 2, { message: 'the close on the page' });
  assert.deepEqual((await pageMessages(session))[1], { id: 1, message: { type: 'Close', data: { code: 4000, reason: 'bye' } } });
  assert.deepEqual(await invoke(session, 'plugin:websocket|send', { id, message: { type: 'Text', data: 'late' } }), {
    error: `connection not found for the given id: ${id}`,
  });
});

desktop.test('a handshake without a valid token is refused with 401; a dropped connection reports an IO error', async ({ session }) => {
  await waitForUi(session);
  assert.deepEqual(await connectFromPage(session, []), { error: 'HTTP error: 401 Unauthorized' });
  assert.deepEqual(await connectFromPage(session, [['authorization', 'Bearer at.forged']]), { error: 'HTTP error: 401 Unauthorized' });

  const { accessToken } = await desktop.service.mintTokens('demo');
  const { value: id } = await connectFromPage(session, [['authorization', `Bearer ${accessToken}`]]);
  assert.deepEqual(await desktop.service.json('/__test/events/drop', { body: {} }), { dropped: 1 });
  await waitUntil(async () => (await pageMessages(session)).length === 1, { message: 'the failure on the page' });
  const [failure] = await pageMessages(session);
  assert.equal(failure.id, 0);
  assert.match(failure.message, /^IO error: /);
  // The connection stays known: a send fails on the closed connection, not on an unknown id.
  assert.deepEqual(await invoke(session, 'plugin:websocket|send', { id, message: { type: 'Text', data: 'x' } }), {
    error: 'Trying to work with closed connection',
  });
});

desktop.test('binary frames reach the page as arrays of byte values, whatever their size', async ({ session }) => {
  await waitForUi(session);
  const big = Buffer.alloc(3 * 1024 * 1024 + 1);
  for (let i = 0; i < big.length; i++) big[i] = (i * 7) & 0xff;
  const server = new WebSocketServer({ host: '127.0.0.1', port: 0 });
  server.on('connection', (socket) => {
    socket.send(Buffer.from([0, 1, 254, 255]), { binary: true });
    socket.send(Buffer.alloc(0), { binary: true });
    socket.send(big, { binary: true });
    socket.ping(Buffer.from([9]));
  });
  await new Promise((resolve) => server.on('listening', resolve));
  try {
    const url = `ws://127.0.0.1:${server.address().port}/`;
    const seen = await session.executeAsyncScript(
      `const [url, done] = arguments;
       const bridge = window.__HOST_BRIDGE__;
       const got = [];
       const channel = bridge.transformCallback(({ message }) => {
         const { type, data } = message;
         got.push({ type, isArray: Array.isArray(data), length: data.length,
                    head: data.slice(0, 4), tail: data.slice(-2), sum: data.reduce((a, b) => (a + b) % 65521, 0) });
         if (got.length === 4) done(got);
       });
       bridge.invoke('plugin:websocket|connect', { url, onMessage: '__CHANNEL__:' + channel, config: null })
         .catch((e) => done({ error: String(e) }));`,
      [url],
    );
    const sum = big.reduce((a, b) => (a + b) % 65521, 0);
    assert.deepEqual(seen, [
      { type: 'Binary', isArray: true, length: 4, head: [0, 1, 254, 255], tail: [254, 255], sum: 510 },
      { type: 'Binary', isArray: true, length: 0, head: [], tail: [], sum: 0 },
      { type: 'Binary', isArray: true, length: big.length, head: [...big.subarray(0, 4)], tail: [...big.subarray(-2)], sum },
      { type: 'Ping', isArray: true, length: 1, head: [9], tail: [9], sum: 9 },
    ]);
  } finally {
    server.close();
  }
});
