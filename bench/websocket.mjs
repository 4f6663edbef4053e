// The host's WebSocket bridge ("plugin:websocket|connect" and a channel) beside the page's
// own WebSocket, in the real app against a socket server on loopback, alternated:
//   1. a burst: the server sends COUNT text messages of SIZE bytes at once; timed in the page
//      from the request to the last message, each checked for completeness and order;
//   2. echo: 500 sequential messages sent and answered; the mean round trip, and for the
//      host's socket the mean of 500 bridge round trips ("plugin:app|version") beside it.
//
//   node bench/websocket.mjs [COUNT=20000] [SIZE=256] [ROUNDS=3]
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { startDesktop } from '../e2e/lib/display.js';
import { launchApp } from '../e2e/lib/app.js';
import { waitForUi } from '../e2e/lib/ui.js';
import { figure, median } from './figures.mjs';

const { WebSocketServer } = createRequire(resolve(import.meta.dirname, '../service/package.json'))('ws');
const count = Number(process.argv[2] ?? 20000);
const size = Number(process.argv[3] ?? 256);
const rounds = Number(process.argv[4] ?? 3);

// "burst N SIZE" answers N numbered messages of SIZE bytes; anything else is echoed.
const server = new WebSocketServer({ host: '127.0.0.1', port: 0 });
server.on('connection', (socket) => {
  socket.on('message', (data) => {
    const text = String(data);
    const burst = /^burst (\d+) (\d+)$/.exec(text);
    if (!burst) return socket.send(text);
    const [n, bytes] = [Number(burst[1]), Number(burst[2])];
    for (let i = 0; i < n; i++) {
      const head = `${i}:`;
      socket.send(head + 'x'.repeat(Math.max(0, bytes - head.length)));
    }
  });
});
await new Promise((ok) => server.once('listening', ok));
const url = `ws://127.0.0.1:${server.address().port}/`;

// In the page: open a socket of the given kind, run the burst and the echoes, close it.
const pageRun = `
  const [kind, url, count, size, done] = arguments;
  (async () => {
    let deliver = () => {};
    let send, close;
    if (kind === 'bridge') {
      const bridge = window.__HOST_BRIDGE__;
      let next = 0;
      const early = new Map();
      const channel = bridge.transformCallback((envelope) => {
        early.set(envelope.id, envelope.message);
        while (early.has(next)) { const m = early.get(next); early.delete(next); next++; if (m.type === 'Text') deliver(m.data); }
      });
      const id = await bridge.invoke('plugin:websocket|connect', { url, onMessage: '__CHANNEL__:' + channel, config: {} });
      send = (text) => bridge.invoke('plugin:websocket|send', { id, message: { type: 'Text', data: text } });
      close = () => send && bridge.invoke('plugin:websocket|send', { id, message: { type: 'Close', data: { code: 1000, reason: '' } } });
    } else {
      const socket = new WebSocket(url);
      await new Promise((ok, fail) => { socket.onopen = ok; socket.onerror = () => fail(new Error('the socket did not open')); });
      socket.onmessage = (event) => deliver(event.data);
      send = async (text) => socket.send(text);
      close = () => socket.close();
    }
    const burst = await new Promise((ok, fail) => {
      let expected = 0;
      const started = performance.now();
      deliver = (text) => {
        if (!text.startsWith(expected + ':') || text.length !== Math.max(size, String(expected).length + 1)) {
          fail(new Error('message ' + expected + ' arrived as ' + text.slice(0, 20) + '… of ' + text.length));
        }
        if (++expected === count) ok(performance.now() - started);
      };
      send('burst ' + count + ' ' + size).catch(fail);
    });
    const echoes = 500;
    const started = performance.now();
    for (let i = 0; i < echoes; i++) {
      await new Promise((ok, fail) => {
        deliver = (text) => (text === 'echo ' + i ? ok() : fail(new Error('echo ' + i + ' came back as ' + text)));
        send('echo ' + i).catch(fail);
      });
    }
    const echo = (performance.now() - started) / echoes;
    await close();
    // What a bridged echo cannot go below: a bridge round trip on top of the socket's own echo.
    let roundTrip = null;
    if (kind === 'bridge') {
      const begun = performance.now();
      for (let i = 0; i < echoes; i++) await window.__HOST_BRIDGE__.invoke('plugin:app|version');
      roundTrip = (performance.now() - begun) / echoes;
    }
    return { burst, echo, roundTrip };
  })().then(done, (e) => done({ error: String(e) }));`;

const desktop = await startDesktop({ windowManager: false });
const app = await launchApp({ display: desktop.display });
try {
  const { session } = app;
  await waitForUi(session);
  await session.setTimeouts({ script: 300000 });
  const results = { bridge: [], page: [] };
  for (let r = 0; r < rounds; r++) {
    for (const kind of ['bridge', 'page']) {
      const result = await session.executeAsyncScript(pageRun, [kind, url, count, size]);
      if (result.error) throw new Error(`${kind}: ${result.error}`);
      results[kind].push(result);
      const trip = result.roundTrip === null ? '' : `, bridge round trip ${result.roundTrip.toFixed(3)} ms`;
      console.log(`${kind} socket, round ${r + 1}: ${count} × ${size} B in ${result.burst.toFixed(0)} ms, echo ${result.echo.toFixed(3)} ms${trip}`);
    }
  }
  const burst = (kind) => median(results[kind].map((x) => x.burst));
  const echo = (kind) => median(results[kind].map((x) => x.echo));
  const rate = (ms) => `${Math.round(count / (ms / 1000)).toLocaleString('en')} msg/s`;
  figure(`WebSocket burst, ${count} × ${size} B`, {
    value: `${burst('bridge').toFixed(0)} ms (${rate(burst('bridge'))})`,
    floor: `${burst('page').toFixed(0)} ms (${rate(burst('page'))}) page's own socket`,
    ratio: burst('bridge') / burst('page'),
    goal: '≤ 1.0',
  });
  const roundTrip = median(results.bridge.map((x) => x.roundTrip));
  figure('WebSocket echo round trip', {
    value: `${echo('bridge').toFixed(3)} ms`,
    floor: `${echo('page').toFixed(3)} ms page's own socket (+ a bridge round trip of ${roundTrip.toFixed(3)} ms: ${(echo('page') + roundTrip).toFixed(3)} ms)`,
    ratio: echo('bridge') / echo('page'),
    goal: '≤ 2',
  });
} finally {
  await app.close();
  await desktop.close();
  server.close();
}
