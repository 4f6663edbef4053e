// The host's WebSocket bridge ("plugin:websocket|connect" and a channel) in the real app beside
// the engine's own WebSocket in a bare view with the app's engine settings (bench/bare_echo
// socket; the app page's content policy admits no socket to the bench's server), against a
// socket server on loopback, alternated, with the same page code (bench/socket-run.js):
//   1. a burst: the server sends COUNT text messages of SIZE bytes at once; timed in the page
//      from the request to the last message, each checked for completeness and order;
//   2. echo: 500 sequential messages sent and answered; the mean round trip, and for the
//      host's socket the mean of 500 bridge round trips ("plugin:app|version") beside it.
//
//   node bench/websocket.mjs [COUNT=20000] [SIZE=256] [ROUNDS=3]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { startDesktop } from '../e2e/lib/display.js';
import { launchApp } from '../e2e/lib/app.js';
import { waitForUi } from '../e2e/lib/ui.js';
import { bareEcho } from './bare-echo.mjs';
import { figure, median } from './figures.mjs';

const root = resolve(import.meta.dirname, '..');
const socketRun = readFileSync(join(root, 'bench/socket-run.js'), 'utf8');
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

const desktop = await startDesktop({ windowManager: false });
const app = await launchApp({ display: desktop.display });
try {
  const { session } = app;
  await waitForUi(session);
  await session.setTimeouts({ script: 300000 });
  const results = { bridge: [], page: [] };
  const run = {
    bridge: () =>
      session.executeAsyncScript(
        `const [url, count, size, done] = arguments;
        ${socketRun}
        timeSocket('bridge', url, count, size).then(done, (e) => done({ error: String(e) }));`,
        [url, count, size],
      ),
    page: () => bareEcho({ app, desktop }, ['socket', url, String(count), String(size)]),
  };
  for (let r = 0; r < rounds; r++) {
    for (const kind of ['bridge', 'page']) {
      const result = await run[kind]();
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
    floor: `${burst('page').toFixed(0)} ms (${rate(burst('page'))}) the engine's own socket`,
    ratio: burst('bridge') / burst('page'),
    goal: '≤ 1.0',
  });
  const roundTrip = median(results.bridge.map((x) => x.roundTrip));
  figure('WebSocket echo round trip', {
    value: `${echo('bridge').toFixed(3)} ms`,
    floor: `${echo('page').toFixed(3)} ms the engine's own socket (+ a bridge round trip of ${roundTrip.toFixed(3)} ms: ${(echo('page') + roundTrip).toFixed(3)} ms)`,
    ratio: echo('bridge') / echo('page'),
    goal: '≤ 2',
  });
} finally {
  await app.close();
  await desktop.close();
  server.close();
}
