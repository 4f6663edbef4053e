import assert from 'node:assert/strict';
import { launchApp, makeRunDir, removeRunDir } from '../lib/app.js';
import { startFakeDiscord } from '../lib/fakeDiscord.js';
import { useDesktop } from '../lib/fixture.js';
import { deployment } from '../lib/paths.js';
import { waitUntil } from '../lib/webdriver.js';
import { openEpisode, pickTranslation, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true });

// The app of one test, started with a Discord already listening in its runtime folder.
async function appWithDiscord(index = 0) {
  const run = makeRunDir();
  const discord = await startFakeDiscord(run.folders.XDG_RUNTIME_DIR, { index });
  const app = await launchApp({ display: desktop.display, reuse: run });
  return {
    app,
    discord,
    async close() {
      await app.close();
      await discord.stop();
      removeRunDir(run.dir);
    },
  };
}

desktop.test('the app greets Discord with its client id and shows what is watched', async () => {
  const { app, discord, close } = await appWithDiscord(3);
  try {
    const { session } = app;
    assert.deepEqual(discord.frames[0], { opcode: 0, body: { client_id: deployment().DISCORD_CLIENT_ID, v: 1 } });

    await openEpisode(session, desktop.service);
    await waitForPlayback(session, { past: 1 });
    const anime = await session.executeScript('return window.__velmoraStore.getState().common.common.currentAnime;');
    const expected = {
      assets: { large_image: 'your_image_key', large_text: deployment().PRESENCE_LARGE_TEXT },
      details: `Смотрит ${[...anime.titles.russian].slice(0, 32).join('')}${anime.uhd ? ' в 4К' : ''}`,
      state: '1 серия (AniLibria.TV)',
    };
    await waitUntil(() => discord.activities().some((f) => f.body.args.activity.state === expected.state), {
      message: 'the episode in the presence',
    });
    const update = discord.activities().find((f) => f.body.args.activity.state === expected.state);
    assert.deepEqual(update.body.args.activity, expected);
    assert.equal(update.body.args.pid, app.pid());
    assert.match(update.body.nonce, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    // The home page said its own line before the player did.
    assert.ok(discord.activities().some((f) => f.body.args.activity.details === 'Смотрит аниме в 4К'));
  } finally {
    await close();
  }
});

desktop.test('switching presence off stops the updates; without Discord the app plays on', async () => {
  const { app, discord, close } = await appWithDiscord();
  try {
    const { session } = app;
    await openEpisode(session, desktop.service);
    await waitForPlayback(session, { past: 1 });
    await waitUntil(() => discord.activities().some((f) => f.body.args.activity.state === '1 серия (AniLibria.TV)'), {
      message: 'the first episode in the presence',
    });
    await session.executeScript('localStorage.setItem("discord_rich_presence_disabled", "true");');
    const before = discord.activities().length;
    await pickTranslation(session, 'AniDUB');
    await waitForPlayback(session, { past: 1 });
    const translation = await session.executeScript('return window.__velmoraStore.getState().common.common.currentTranslation.title;');
    assert.equal(translation, 'AniDUB');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal(discord.activities().length, before, 'no update while presence is off');

    // Discord quits: updates fail quietly and playback goes on.
    await discord.stop();
    await session.executeScript('localStorage.setItem("discord_rich_presence_disabled", "");');
    const update = () =>
      session.executeAsyncScript(`
        const done = arguments[0];
        window.__HOST_BRIDGE__.invoke('update_rich_presence', { details: 'd', stateText: 's', largeImage: 'your_image_key' })
          .then(() => done('sent'), (error) => done(String(error)));`);
    // The first write after Discord has gone may still be taken by the socket.
    const answer = await waitUntil(async () => {
      const now = await update();
      return now !== 'sent' && now;
    }, { message: 'an update to fail' });
    assert.match(answer, /^(Broken pipe \(os error 32\)|Connection reset by peer \(os error 104\))$/);
    await waitForPlayback(session, { past: 2 });
  } finally {
    await close();
  }
});
