// Probes of the running app as a hostile frame or a faulty WebSocket peer would meet it:
//   1. what a message to the bridge's handler costs the host before it is refused,
//   2. whether one WebSocket server that stopped reading holds up every other socket,
//   3. a 16 MB binary WebSocket frame: time to the page and the host's peak memory,
//   4. a server that accepts the connection and never answers the opening handshake.
//
//   node bench/hardening.mjs
import { readFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { WebSocketServer } from '../service/node_modules/ws/wrapper.mjs';
import { startDesktop } from '../e2e/lib/display.js';
import { launchApp } from '../e2e/lib/app.js';
import { waitForUi } from '../e2e/lib/ui.js';

const SPARSE_LENGTH = 1_000_000;
const BINARY_BYTES = 16_000_000;
const STALL_WAIT_MS = 15_000;

function listen(onConnection) {
  return new Promise((resolve) => {
    const server = new WebSocketServer({ host: '127.0.0.1', port: 0, maxPayload: 256 * 1024 * 1024 });
    server.on('connection', onConnection);
    server.on('listening', () => resolve({ server, url: `ws://127.0.0.1:${server.address().port}/` }));
  });
}

// Starts `script` in the page (it sets window.__probe once done) and asks for the outcome in
// short calls, since one WebDriver call may last 45 s at most.
async function runLong(session, script, args, limitMs) {
  await session.executeScript(`window.__probe = undefined; ${script}`, args);
  for (let waited = 0; waited < limitMs; waited += 500) {
    const outcome = await session.executeScript('return window.__probe;');
    if (outcome !== undefined && outcome !== null) return outcome;
    await new Promise((r) => setTimeout(r, 500));
  }
  return `no outcome in ${limitMs} ms`;
}

const peakKiB = (pid) => Number(/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);
const rssKiB = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]);

// 1. The handler, called directly from the top page and from a data: frame, with a key that
// is not this run's and a sparse array of a million elements; then through the page bridge.
async function refusedMessages(session) {
  return session.executeAsyncScript(
    `const [length, done] = arguments;
     const sparse = () => { const a = []; a.length = length; a[length - 1] = 1; return a; };
     const direct = async (payload) => {
       const handler = window.webkit?.messageHandlers?.velmora;
       if (!handler) return 'unreachable';
       const t = performance.now();
       await handler.postMessage({ key: 'guess', cmd: 'plugin:app|version', callback: 1, error: 2, payload }).catch(() => {});
       return Math.round(performance.now() - t) + ' ms';
     };
     const fromFrame = () => new Promise((resolve) => {
       const frame = document.createElement('iframe');
       const script = \`
         const handler = window.webkit?.messageHandlers?.velmora;
         const report = (text) => parent.postMessage({ probe: text }, '*');
         if (!handler) { report('unreachable'); } else {
           const a = []; a.length = \${length}; a[\${length} - 1] = 1;
           const t = performance.now();
           handler.postMessage({ key: 'guess', cmd: 'plugin:app|version', payload: { a } }).catch(() => {})
             .then(() => report(Math.round(performance.now() - t) + ' ms'));
         }\`;
       frame.src = 'data:text/html,' + encodeURIComponent('<script>' + script + '<' + '/script>');
       const finish = (outcome) => {
         window.removeEventListener('message', onMessage);
         document.removeEventListener('securitypolicyviolation', onRefused);
         frame.remove();
         resolve(outcome);
       };
       const onMessage = (event) => {
         if (event.source === frame.contentWindow && event.data?.probe) finish(event.data.probe);
       };
       // The page's policy loads no data: frame at all.
       const onRefused = (event) => {
         if (event.effectiveDirective === 'frame-src') finish('not loaded (page policy)');
       };
       window.addEventListener('message', onMessage);
       document.addEventListener('securitypolicyviolation', onRefused);
       document.body.appendChild(frame);
     });
     (async () => {
       const topEmpty = await direct({});
       const topSparse = await direct({ a: sparse() });
       const frame = await fromFrame();
       let t = performance.now();
       await window.__HOST_BRIDGE__.invoke('nope', { a: sparse() }).catch(() => {});
       const bridgeSparse = Math.round(performance.now() - t) + ' ms';
       t = performance.now();
       await window.__HOST_BRIDGE__.invoke('nope', {}).catch(() => {});
       const bridgeEmpty = Math.round(performance.now() - t) + ' ms';
       return { topEmpty, topSparse, frame, bridgeSparse, bridgeEmpty };
     })().then(done, (e) => done({ error: String(e) }));`,
    [SPARSE_LENGTH],
  );
}

// 2. One server stops reading; the page fills that socket, then sends on another one and
// opens a third. Times are from the page's call to its answer.
async function stalledPeer(session) {
  const stalled = await listen((socket) => socket._socket.pause());
  const echo = await listen((socket) => socket.on('message', (data, binary) => socket.send(data, { binary })));
  try {
    const first = await session.executeAsyncScript(
      `const [stalledUrl, echoUrl, waitMs, done] = arguments;
       const bridge = window.__HOST_BRIDGE__;
       const connect = (url) => {
         const channel = bridge.transformCallback(() => {});
         return bridge.invoke('plugin:websocket|connect', { url, onMessage: '__CHANNEL__:' + channel, config: null });
       };
       const within = (promise) => {
         const t = performance.now();
         return Promise.race([
           promise.then(() => Math.round(performance.now() - t) + ' ms', (e) => 'failed after ' + Math.round(performance.now() - t) + ' ms: ' + e),
           new Promise((r) => setTimeout(() => r('no answer in ' + waitMs + ' ms'), waitMs)),
         ]);
       };
       (async () => {
         const stalledId = await connect(stalledUrl);
         const echoId = await connect(echoUrl);
         const chunk = 'x'.repeat(8 * 1024 * 1024);
         const started = performance.now();
         const stalledSends = [];
         for (let i = 0; i < 8; i++) {
           stalledSends.push(bridge.invoke('plugin:websocket|send', { id: stalledId, message: { type: 'Text', data: chunk } })
             .then(() => 'sent', (e) => 'failed after ' + Math.round(performance.now() - started) + ' ms: ' + e));
         }
         await new Promise((r) => setTimeout(r, 500));
         const otherSend = await within(bridge.invoke('plugin:websocket|send', { id: echoId, message: { type: 'Text', data: 'hi' } }));
         const newConnect = await within(connect(echoUrl));
         window.__stalledOutcome = null;
         Promise.all(stalledSends).then((r) => { window.__stalledOutcome = r.find((x) => x !== 'sent') ?? 'all sent'; });
         return { otherSend, newConnect, started };
       })().then(done, (e) => done({ error: String(e) }));`,
      [stalled.url, echo.url, STALL_WAIT_MS],
    );
    // The stalled socket's own sends: up to 40 s more, asked in short calls.
    let stalledOutcome = null;
    for (let i = 0; i < 40 && !stalledOutcome; i++) {
      await new Promise((r) => setTimeout(r, 1000));
      stalledOutcome = await session.executeScript('return window.__stalledOutcome;');
    }
    const elapsed = await session.executeScript('return performance.now();');
    return { ...first, stalledOutcome: stalledOutcome ?? `still pending after ${Math.round(elapsed - first.started)} ms` };
  } finally {
    for (const client of stalled.server.clients) client.terminate();
    stalled.server.close();
    echo.server.close();
  }
}

// 3. The server sends one binary frame of 16 MB when asked.
async function binaryFrame(session, pid) {
  const payload = Buffer.alloc(BINARY_BYTES);
  for (let i = 0; i < payload.length; i++) payload[i] = (i * 7) & 0xff;
  const big = await listen((socket) => socket.on('message', () => socket.send(payload, { binary: true })));
  try {
    const rssBefore = rssKiB(pid);
    const result = await runLong(
      session,
      `const [url] = arguments;
       const done = (value) => { window.__probe = value; };
       const bridge = window.__HOST_BRIDGE__;
       let started = 0;
       const channel = bridge.transformCallback(({ message }) => {
         if (message?.type !== 'Binary') return;
         const data = message.data;
         done({ ms: Math.round(performance.now() - started), length: data.length, isArray: Array.isArray(data), at: [data[0], data[1], data[data.length - 1]] });
       });
       bridge.invoke('plugin:websocket|connect', { url, onMessage: '__CHANNEL__:' + channel, config: null })
         .then((id) => { started = performance.now(); return bridge.invoke('plugin:websocket|send', { id, message: { type: 'Text', data: 'go' } }); })
         .catch((e) => done({ error: String(e) }));`,
      [big.url],
      180000,
    );
    return { ...result, rssBeforeMiB: Math.round(rssBefore / 1024), peakMiB: Math.round(peakKiB(pid) / 1024) };
  } finally {
    big.server.close();
  }
}

// 4. The server takes the connection and the request and answers nothing.
async function silentServer(session) {
  const sockets = [];
  const server = createServer((socket) => sockets.push(socket.on('data', () => {})));
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    return await runLong(
      session,
      `const [url] = arguments;
       const done = (value) => { window.__probe = value; };
       const bridge = window.__HOST_BRIDGE__;
       const channel = bridge.transformCallback(() => {});
       const t = performance.now();
       bridge.invoke('plugin:websocket|connect', { url, onMessage: '__CHANNEL__:' + channel, config: null })
         .then(() => done('connected?'), (e) => done('failed after ' + Math.round(performance.now() - t) + ' ms: ' + e));`,
      [`ws://127.0.0.1:${server.address().port}/`],
      120000,
    );
  } finally {
    for (const socket of sockets) socket.destroy();
    server.close();
  }
}

const desktop = await startDesktop({ windowManager: false });
const app = await launchApp({ display: desktop.display });
try {
  const session = app.session;
  await waitForUi(session);
  await session.setTimeouts({ script: 180000 });
  const refused = await refusedMessages(session);
  console.log(`refused messages (sparse arrays of ${SPARSE_LENGTH} elements, a key that is not this run's):`);
  console.log(`  top page, straight to the handler: empty payload ${refused.topEmpty}, sparse ${refused.topSparse}`);
  console.log(`  data: frame, straight to the handler: ${refused.frame}`);
  console.log(`  through the page bridge, "nope": sparse ${refused.bridgeSparse}, empty ${refused.bridgeEmpty}`);
  if (refused.error) console.log(`  error: ${refused.error}`);

  const stall = await stalledPeer(session);
  console.log('one server stopped reading, 64 MiB queued for it:');
  console.log(`  send on another socket: ${stall.otherSend}`);
  console.log(`  a new connect: ${stall.newConnect}`);
  console.log(`  the stalled socket's sends: ${stall.stalledOutcome}`);
  if (stall.error) console.log(`  error: ${stall.error}`);

  const binary = await binaryFrame(session, app.pid());
  console.log(`binary frame of ${BINARY_BYTES} bytes: ${JSON.stringify(binary)}`);

  console.log(`a server that never answers the handshake: ${await silentServer(session)}`);
} finally {
  await app.close();
  await desktop.close();
}
