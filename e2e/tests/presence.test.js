import assert from 'node:assert/strict';
import { launchApp, makeRunDir, removeRunDir } from '../lib/app.js';
import { startFakeDiscord } from '../lib/fakeDiscord.js';
import { useDesktop } from '../lib/fixture.js';
import { deployment } from '../lib/paths.js';
import { waitUntil } from '../lib/webdriver.js';
import { signInWithSession, waitForHomeCards } from './support/catalogueSession.js';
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

// An update as the UI sends one; answers 'sent' or the failure's text.
const update = (session, details) =>
  session.executeAsyncScript(
    `const [details, done] = arguments;
     window.__HOST_BRIDGE__.invoke('update_rich_presence', { details, stateText: 's', largeImage: 'your_image_key' })
       .then(() => done('sent'), (error) => done(String(error)));`,
    [details],
  );
const showsDetails = (discord, details) => discord.activities().some((f) => f.body.args.activity.details === details);
const outageLines = (app) => app.output().split('\n').filter((line) => line.includes('Discord presence lost'));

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

desktop.test('presence comes back after Discord restarts and after Discord stalls, one log line per outage', async () => {
  const run = makeRunDir();
  const folder = run.folders.XDG_RUNTIME_DIR;
  let discord = await startFakeDiscord(folder);
  const app = await launchApp({ display: desktop.display, reuse: run });
  try {
    const { session } = app;
    assert.equal(await update(session, 'before'), 'sent');
    await waitUntil(() => showsDetails(discord, 'before'), { message: 'the first update' });

    // Discord quits and starts again: the newest update reaches the new one, after a handshake.
    await discord.stop();
    discord = await startFakeDiscord(folder);
    await waitUntil(
      async () => {
        await update(session, 'after the restart');
        return showsDetails(discord, 'after the restart');
      },
      { timeout: 30000, message: 'presence on the restarted Discord' },
    );
    assert.equal(discord.frames[0].opcode, 0);

    // Discord stops reading: a frame larger than the socket's buffers cannot be written, the
    // link gives the connection up and shows the newest activity on a new one.
    discord.stall();
    assert.equal(await update(session, 'x'.repeat(1 << 20)), 'sent');
    await update(session, 'after the stall');
    await waitUntil(() => showsDetails(discord, 'after the stall'), { timeout: 30000, message: 'presence after the stall' });
    assert.equal(discord.handshakes(), 2, 'a second connection to the same Discord');

    const lines = outageLines(app);
    assert.equal(lines.length, 2, lines.join('\n'));
    assert.match(lines[1], /Connection timed out \(os error 110\)/);
  } finally {
    await app.close();
    await discord.stop();
    removeRunDir(run.dir);
  }
}, { timeout: 180000 });

desktop.test('a Discord started after the app gets the home page\'s presence without a new update', async () => {
  const run = makeRunDir();
  const app = await launchApp({ display: desktop.display, reuse: run });
  let discord = null;
  try {
    const { session } = app;
    await signInWithSession(session, desktop.service, 'mira');
    await waitForHomeCards(session, 6, { busy: false }); // the home page has said its line to no Discord

    discord = await startFakeDiscord(run.folders.XDG_RUNTIME_DIR);
    await waitUntil(() => showsDetails(discord, 'Смотрит аниме в 4К'), { timeout: 30000, message: 'the presence once Discord is there' });
    assert.equal(discord.frames[0].opcode, 0, 'the handshake first');
    assert.deepEqual(outageLines(app), [], 'a Discord that was never there is no outage');
  } finally {
    await app.close();
    await discord?.stop();
    removeRunDir(run.dir);
  }
}, { timeout: 120000 });
