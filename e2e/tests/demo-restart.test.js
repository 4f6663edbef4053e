// The demo run after run: the app and the stand-in service both stop and start again on the
// same folders, as scripts/run does. The second run finds the user still signed in with what
// they changed; once the service's state folder is gone, the app ends on the login screen
// instead of a signed-in frame with empty pages.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchApp, removeRunDir } from '../lib/app.js';
import { useDesktop } from '../lib/fixture.js';
import { startService } from '../lib/service.js';
import { invoke, signInWithPassword } from '../lib/ui.js';
import { waitUntil } from '../lib/webdriver.js';
import { dispatch } from './support/catalogueSession.js';

const desktop = useDesktop();

const friendsHeading = (session) =>
  session.executeScript(
    "return [...document.querySelectorAll('.page-friends .index-page-block-title')].map((h) => h.textContent.trim()).find((t) => t.startsWith('Друзья')) ?? null;",
  );

async function openFriends(session, heading) {
  await dispatch(session, 'common/setPage', 'friends');
  return waitUntil(async () => (await friendsHeading(session)) === heading, { timeout: 15000, message: `"${heading}"` });
}

// Closes the window as the user does and keeps the app's folders for its next start.
async function quit(app) {
  await invoke(app.session, 'plugin:window|close', { label: 'main' }).catch(() => {});
  assert.equal(await app.waitForExit(), 0);
  const kept = app.keep();
  await app.close();
  return kept;
}

test('a restart of app and service keeps the session and the user\'s change; a removed service state ends on the login screen', { timeout: 180000 }, async (t) => {
  const state = join(mkdtempSync(join(tmpdir(), 'velmora-demo-state-')), 'state');
  t.after(() => rmSync(join(state, '..'), { recursive: true, force: true }));
  let service = await startService({ state });
  let kept = null;
  t.after(async () => {
    await service?.stop();
    if (kept) removeRunDir(kept.dir);
  });

  // First run: a password sign-in and one change, sora's friend request accepted.
  const first = await launchApp({ display: desktop.display });
  try {
    await signInWithPassword(first.session, 'demo', 'velmora-demo');
    await openFriends(first.session, 'Друзья (11)');
    const accept = await waitUntil(
      () =>
        first.session.executeScript(
          "return [...document.querySelectorAll('.page-friends .friends-block-element')].find((r) => r.textContent.includes('sora'))?.querySelector('.friend-requests-buttons button') ?? null;",
        ),
      { message: "sora's request" },
    );
    await accept.click();
    await waitUntil(
      () =>
        first.session.executeScript(
          "return [...document.querySelectorAll('.page-friends .friend-requests-buttons button')].some((b) => b.textContent === 'Заявка принята');",
        ),
      { message: '"Заявка принята"' },
    );
  } finally {
    kept = await quit(first);
  }
  await service.stop();

  // Second run on the same folders: still signed in, with twelve friends.
  service = await startService({ state });
  const second = await launchApp({ display: desktop.display, reuse: kept });
  try {
    await second.session.waitForElement('.page.fs .navigation .nav-user', { timeout: 20000 });
    await openFriends(second.session, 'Друзья (12)');
  } finally {
    await quit(second);
  }
  await service.stop();

  // Third run after the service's state was removed: the session is unknown there.
  rmSync(state, { recursive: true });
  service = await startService({ state });
  const third = await launchApp({ display: desktop.display, reuse: kept });
  try {
    await waitUntil(async () => (await service.requests('?method=GET&path=/api/users/me')).length > 0, {
      timeout: 20000,
      message: 'the session restore to ask users/me',
    });
    await third.session.waitForElement('.auth_container', { timeout: 20000 });
    assert.equal(await third.session.executeScript("return document.querySelector('.navigation');"), null);
  } finally {
    await third.close();
  }
});
