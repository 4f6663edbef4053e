import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { launchApp } from '../lib/app.js';
import { useDesktop } from '../lib/fixture.js';
import { hoverNavigationBar } from '../lib/ui.js';
import { waitUntil } from '../lib/webdriver.js';
import { dispatch, signInWithSession } from './support/catalogueSession.js';
import { openEpisode, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true });

const friendRowText = (session, username) =>
  session.executeScript(
    `const row = [...document.querySelectorAll('.page-friends .friends-block-element')]
       .find((r) => r.querySelector('.friends-block-element-main-info-username')?.textContent === arguments[0]);
     return row ? row.textContent : null;`,
    [username],
  );

desktop.test("a friend sees what the other watches on the friends page", async (watcher) => {
  // demo watches title 1's first episode in its own app.
  await openEpisode(watcher.session, desktop.service, { username: 'demo' });
  await waitForPlayback(watcher.session, { past: 1 });
  const title = await watcher.session.executeScript('return window.__velmoraStore.getState().common.common.currentAnime.titles.russian;');
  await waitUntil(
    async () => (await desktop.service.json('/__test/presence')).records.some((r) => r.username === 'demo'),
    { timeout: 30000, interval: 250, message: "demo's first watch report" },
  );

  // mira, a friend of demo's, in an app of her own.
  const friend = await launchApp({ display: desktop.display });
  try {
    await signInWithSession(friend.session, desktop.service, 'mira');
    await dispatch(friend.session, 'common/setPage', 'friends');
    const line = await waitUntil(
      async () => {
        const text = await friendRowText(friend.session, 'demo');
        return text?.includes('смотрит') && text;
      },
      { timeout: 15000, message: "demo's row saying what demo watches" },
    );
    assert.ok(line.includes(`смотрит ${title}, 1 серия, AniLibria.TV, `), line);
  } finally {
    await friend.close();
  }
});

desktop.test('a received friend request is accepted', async ({ session }) => {
  await signInWithSession(session, desktop.service, 'demo');
  await dispatch(session, 'common/setPage', 'friends');
  const row = await waitUntil(
    () =>
      session.executeScript(`
        return [...document.querySelectorAll('.page-friends .friends-block-element')]
          .find((r) => r.textContent.includes('sora') && r.textContent.includes('Принять')) ?? null;`),
    { timeout: 15000, message: "sora's request with its button" },
  );
  const accept = await row.findElement('.friend-requests-buttons button');
  assert.equal(await accept.getText(), 'Принять');
  await accept.click();
  await waitUntil(
    () =>
      session.executeScript(
        "return [...document.querySelectorAll('.page-friends .friend-requests-buttons button')].some((b) => b.textContent === 'Заявка принята');",
      ),
    { message: '"Заявка принята"' },
  );

  const { accessToken } = await desktop.service.mintTokens('demo');
  assert.equal(await desktop.service.json('/api/users/friends/status/sora', { token: accessToken }), 'friend');
});

desktop.test('the own profile uploads an avatar that the media host then serves as a 250 × 250 PNG', async (app) => {
  const { session } = app;
  // A 1000 × 500 JPEG, as a person's photo would be.
  const photo = join(app.dir, 'photo.jpg');
  execFileSync('convert', ['-size', '1000x500', 'gradient:#3060c0-#c06030', photo]);

  await signInWithSession(session, desktop.service, 'demo');
  // The own profile opens from the user's name in the navigation bar.
  await hoverNavigationBar(session);
  await (await session.findElement('.navigation .nav-user')).click();
  const input = await session.waitForElement('.page-profile input.profile-avatar-change-input', { timeout: 15000 });
  await input.sendKeys(photo);

  const upload = await waitUntil(
    async () => (await desktop.service.json('/__test/uploads')).uploads.find((u) => u.username === 'demo' && u.kind === 'avatar'),
    { timeout: 15000, message: 'the avatar at the service' },
  );
  assert.deepEqual({ type: upload.type, width: upload.width, height: upload.height }, { type: 'image/png', width: 250, height: 250 });

  // Served once its short delay has passed.
  const served = await waitUntil(
    async () => {
      const res = await fetch(`${desktop.service.base}/media/media/user/demo/250`, { signal: AbortSignal.timeout(5000) });
      return res.headers.get('content-type') === 'image/png' && res;
    },
    { timeout: 15000, message: 'the media host serving the new avatar' },
  );
  const bytes = Buffer.from(await served.arrayBuffer());
  assert.equal(bytes.readUInt32BE(16), 250, 'width');
  assert.equal(bytes.readUInt32BE(20), 250, 'height');
});
