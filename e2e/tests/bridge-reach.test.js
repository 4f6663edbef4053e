// Who can reach the host's message handlers: only the bridge of our own top page. Scripts of
// the page itself, and frames of any kind, find no handler to post to; a frame that offers the
// page a port of its own changes nothing.
import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { invoke, waitForUi } from '../lib/ui.js';

const desktop = useDesktop({ service: true });

// What a frame finds (`attribute` "src" or "srcdoc"); it reports through a window message.
function probeFrame(session, attribute, value) {
  return session.executeAsyncScript(
    `const [attribute, value, done] = arguments;
     const frame = document.createElement('iframe');
     const onMessage = (event) => {
       if (event.source !== frame.contentWindow || !event.data?.probe) return;
       window.removeEventListener('message', onMessage);
       frame.remove();
       done(event.data.probe);
     };
     window.addEventListener('message', onMessage);
     frame.setAttribute(attribute, value);
     document.body.appendChild(frame);`,
    [attribute, value],
  );
}

// Posts a huge sparse array to every handler it can see, and offers the top page a port of
// its own as if it were the bridge's.
const frameScript = `
  const handlers = window.webkit?.messageHandlers;
  const seen = ['velmora', 'velmora_cookies'].filter((name) => handlers?.[name]);
  const a = []; a.length = 4294967295;
  for (const name of seen) handlers[name].postMessage({ key: 'guess', cmd: 'plugin:app|version', payload: { a } }).catch(() => {});
  const { port1, port2 } = new MessageChannel();
  port1.onmessage = () => { window.__stolen = true; };
  parent.postMessage({ __hostPort: 'velmora' }, '*', [port2]);
  parent.postMessage({ probe: { handlers: seen } }, '*');`;

desktop.test('no frame and no page script reaches the host handlers; the bridge still answers', async ({ session }) => {
  await waitForUi(session);
  const fromTop = await session.executeScript(
    `const handlers = window.webkit?.messageHandlers;
     return ['velmora', 'velmora_cookies'].filter((name) => handlers?.[name]);`,
  );
  assert.deepEqual(fromTop, [], 'the page itself sees no handler');

  const page = `<script>${frameScript}</script>`;
  const dataFrame = await probeFrame(session, 'src', `data:text/html,${encodeURIComponent(page)}`);
  assert.deepEqual(dataFrame, { handlers: [] }, 'a data: frame sees no handler');
  // A srcdoc frame shares our origin, yet the handlers' world never runs in it either.
  assert.deepEqual(await probeFrame(session, 'srcdoc', page), { handlers: [] }, 'a srcdoc frame sees no handler');

  // The bridge kept its own port: calls are answered, and the frames' ports got nothing.
  assert.deepEqual(await invoke(session, 'plugin:app|version'), { value: '0.5.3' });
  assert.deepEqual(await invoke(session, 'nope'), { error: 'Command nope not found' });
});
