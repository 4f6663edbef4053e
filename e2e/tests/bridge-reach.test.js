// Who can reach the host's message handlers: only the bridge of our own top page. Scripts of
// the page itself, and frames of any kind, find no handler to post to; a frame that offers the
// page a port of its own changes nothing.
import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { invoke, waitForUi } from '../lib/ui.js';

const desktop = useDesktop({ service: true });

const HANDLERS = `const handlers = window.webkit?.messageHandlers;
  return ['velmora', 'velmora_cookies'].filter((name) => handlers?.[name]);`;

// What the stand-in's probe page, in a frame of its own origin, reports through a window message.
function probeRemoteFrame(session, src) {
  return session.executeAsyncScript(
    `const [src, done] = arguments;
     const frame = document.createElement('iframe');
     const onMessage = (event) => {
       if (event.source !== frame.contentWindow || !event.data?.probe) return;
       window.removeEventListener('message', onMessage);
       frame.remove();
       done(event.data.probe);
     };
     window.addEventListener('message', onMessage);
     frame.src = src;
     document.body.appendChild(frame);`,
    [src],
  );
}

desktop.test('no frame and no page script reaches the host handlers; the bridge still answers', async ({ session }) => {
  await waitForUi(session);
  assert.deepEqual(await session.executeScript(HANDLERS), [], 'the page itself sees no handler');

  const remote = await probeRemoteFrame(session, `${desktop.service.base}/outside-player/probe`);
  assert.deepEqual(remote, { handlers: [] }, 'a frame of another origin sees no handler');

  // A srcdoc frame shares our origin, yet the handlers' world never runs in it either. The
  // page's policy lets no inline script run there, so the look is taken from inside it.
  const frame = await session.executeScript(
    `const frame = document.createElement('iframe');
     frame.srcdoc = '<p>srcdoc</p>';
     document.body.appendChild(frame);
     return frame;`,
  );
  await session.switchToFrame(frame);
  try {
    assert.deepEqual(await session.executeScript(HANDLERS), [], 'a srcdoc frame sees no handler');
  } finally {
    await session.switchToParentFrame();
  }

  // The bridge kept its own port: calls are answered, and the frames' ports got nothing.
  assert.deepEqual(await invoke(session, 'plugin:app|version'), { value: '0.5.3' });
  assert.deepEqual(await invoke(session, 'nope'), { error: 'Command nope not found' });
});
