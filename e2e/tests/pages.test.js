import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { appUrl } from '../lib/paths.js';
import { waitForUi } from '../lib/ui.js';

const desktop = useDesktop({ service: true });

desktop.test('the UI shows at the root, at /index.html and at a path that names no file', async ({ session }) => {
  await waitForUi(session);
  assert.match(await session.getUrl(), /^velmora:\/\/localhost\//);

  for (const path of ['/', '/index.html', '/no/such/page']) {
    // A marker on the old document shows that the UI below is a fresh load.
    await session.executeScript('window.__previousDocument = true;');
    await session.navigateTo(appUrl(path));
    assert.equal(await session.getUrl(), appUrl(path));
    await waitForUi(session);
    const page = await session.executeScript(`return {
      stale: window.__previousDocument === true,
      mounted: document.querySelector('#root').childElementCount,
      bridge: typeof window.__HOST_BRIDGE__?.invoke,
    };`);
    assert.equal(page.stale, false, `${path}: a new document was loaded`);
    assert.ok(page.mounted > 0, `${path}: #root has mounted content`);
    assert.equal(page.bridge, 'function', `${path}: the page bridge is present`);
  }
});
