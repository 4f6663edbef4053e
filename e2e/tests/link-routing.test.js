import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { appBinary } from '../lib/paths.js';
import { run } from '../lib/processes.js';
import { waitUntil } from '../lib/webdriver.js';
import { waitForUi } from '../lib/ui.js';
import { signInWithSession } from './support/catalogueSession.js';

const desktop = useDesktop({ service: true });

// A later start by the same user, as the browser makes it for a velm:// link.
async function openLink(app, link) {
  const env = { ...process.env, ...app.folders, DISPLAY: desktop.display, NO_AT_BRIDGE: '1' };
  const later = await run(appBinary(), [link], { env, timeout: 20000, allowFailure: true });
  assert.equal(later.code, 0, 'the later start ends with 0');
}

const storeState = (session) => session.executeScript('return window.__velmoraStore.getState().common.common;');

desktop.test('a sign-in link from the browser signs the running app in', async (app) => {
  const { session } = app;
  await waitForUi(session);
  await session.waitForElement('.auth_container', { timeout: 15000 });
  assert.equal(await session.executeScript("return document.querySelector('.navigation') !== null"), false);

  const tokens = await desktop.service.mintTokens('demo');
  await openLink(app, `velm://auth?access=${tokens.accessToken}&refresh=${tokens.refreshToken}`);

  await waitUntil(() => session.executeScript("return document.querySelector('.navigation .nav-user') !== null"), {
    timeout: 15000,
    message: 'the pages of a signed-in user',
  });
  assert.equal((await storeState(session)).userInfo.username, 'demo');
  assert.match(await session.executeScript('return document.cookie'), /refresh=/);
});

desktop.test('a title link opens the title page', async (app) => {
  const { session } = app;
  await signInWithSession(session, desktop.service);
  await openLink(app, 'velm://anime?id=7');
  await waitUntil(async () => (await storeState(session)).currentPage === 'anime', {
    timeout: 10000,
    message: 'the title page',
  });
  assert.deepEqual((await storeState(session)).pageProps, { id: 7 });
  await session.waitForElement('.page-anime', { timeout: 10000 });
});
