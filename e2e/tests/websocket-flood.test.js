// A burst of 100 000 texts from the events socket reaches the page complete and in order:
// through the host's WebSocket connection and the channel that carries it to the page.
import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { deployment } from '../lib/paths.js';
import { waitForUi } from '../lib/ui.js';
import { waitUntil } from '../lib/webdriver.js';

const desktop = useDesktop({ service: true });
const settings = deployment();
const COUNT = 100_000;

// Connects from the page. The channel's handler checks each delivery as it comes: the n-th
// carries channel number n and the text "f<n>"; the first that does not is kept.
function connectAndCheck(session, headers) {
  return session.executeAsyncScript(
    `const [url, headers, done] = arguments;
     const bridge = window.__HOST_BRIDGE__;
     const flood = (window.__flood = { count: 0, firstWrong: null, texts: [] });
     const channel = bridge.transformCallback((envelope) => {
       const n = flood.count;
       const right = envelope.id === n && envelope.message?.type === 'Text' && envelope.message.data === 'f' + n;
       if (!right && flood.firstWrong === null) flood.firstWrong = { at: n, envelope };
       flood.texts.push(envelope.message?.data);
       flood.count = n + 1;
     });
     bridge.invoke('plugin:websocket|connect', { url, onMessage: '__CHANNEL__:' + channel, config: { headers } })
       .then((value) => done({ value }), (error) => done({ error: String(error) }));`,
    [settings.EVENTS_WS_URL, headers],
  );
}

const floodState = (session) =>
  session.executeScript(
    `const f = window.__flood;
     return { count: f.count, firstWrong: f.firstWrong, head: f.texts.slice(0, 3), tail: f.texts.slice(-3) };`,
  );

desktop.test(
  'a flood of 100 000 texts from the service arrives at the page complete and in order',
  async ({ session }) => {
    await waitForUi(session);
    const { accessToken } = await desktop.service.mintTokens('demo');
    const connected = await connectAndCheck(session, [['authorization', `Bearer ${accessToken}`]]);
    assert.equal(typeof connected.value, 'number', JSON.stringify(connected));
    const { connections } = await desktop.service.json('/__test/events');
    assert.equal(connections.length, 1);

    const flood = { count: COUNT, prefix: 'f', connection: connections[0].id };
    assert.deepEqual(await desktop.service.json('/__test/events/flood', { body: flood, timeout: 10000 }), { sent: 1 });
    let arrived = 0;
    const done = await waitUntil(
      async () => {
        const state = await floodState(session);
        arrived = state.count;
        return (state.count >= COUNT || state.firstWrong) && state;
      },
      { timeout: 240000, interval: 500, message: `all ${COUNT} texts on the page` },
    ).catch((err) => {
      throw new Error(`${err.message}; ${arrived} had arrived`);
    });
    assert.equal(done.firstWrong, null, `the first text out of order or altered: ${JSON.stringify(done.firstWrong)}`);
    assert.deepEqual(done.head, ['f0', 'f1', 'f2']);
    assert.deepEqual(done.tail, [`f${COUNT - 3}`, `f${COUNT - 2}`, `f${COUNT - 1}`]);

    // Nothing arrives twice or late: the count stays at the number sent.
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal((await floodState(session)).count, COUNT);
  },
  { timeout: 300000 },
);
