import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { AppWindow } from '../lib/window.js';
import { waitUntil } from '../lib/webdriver.js';
import { openTitleById, signInWithSession } from './support/catalogueSession.js';
import {
  clickText,
  explainStuck,
  offeredQualities,
  openEpisode,
  pickQuality,
  pickTranslation,
  playerState,
  pressKey,
  showControls,
  timelineHighlights,
  waitForAlert,
  waitForPlayback,
} from './support/player.js';

const desktop = useDesktop({ service: true, windowManager: true });

/** The saves the service received since `since` (a time in ms), with their bodies parsed. */
async function savesSince(since) {
  const saves = await desktop.service.requests('?method=POST&path=/api/episodes/saves/save');
  return saves.filter((save) => Date.parse(save.time) >= since).map((save) => ({ ...save, body: JSON.parse(save.body) }));
}

/** The watch data the client sent on the events socket, parsed. */
async function watchReports() {
  const { frames } = await desktop.service.json('/__test/events');
  return frames.filter((f) => f.type === 'text' && f.data.includes('send_watch_data')).map((f) => JSON.parse(f.data));
}

desktop.test('an episode plays from the title page and the loading message goes', async ({ session }) => {
  await openEpisode(session, desktop.service);
  const playing = await waitForPlayback(session, { past: 1 });
  assert.equal(playing.quality, 1080, 'the first option of the list');
  assert.equal(playing.translation, 'AniLibria.TV', 'the preferred studio listed last comes first');
  assert.equal(playing.alertHidden, true, '"Загрузка..." hides once the video plays');
  const later = await waitForPlayback(session, { past: playing.time + 1 });
  assert.ok(later.time > playing.time, 'the time advances');

  const lookups = await desktop.service.requests('?method=GET&path=/sources/*');
  assert.deepEqual(
    lookups.map((r) => r.path),
    ['/sources/kodik/additional/1/1'],
    'uploads with 1080 for AniLibria.TV: one request',
  );
  assert.equal(lookups[0].query, '?translation=AniLibria.TV&alt=');
});

desktop.test('another quality goes on from where the episode was, and the panel marks it', async ({ session }) => {
  await openEpisode(session, desktop.service);
  assert.deepEqual(await offeredQualities(session), ['1080p *', '1080p *', '720p'], 'two uploads of one stream are one option');
  const before = await waitForPlayback(session, { past: 4 });
  await pickQuality(session, '720p');
  const state = await waitUntil(
    async () => {
      const now = await playerState(session);
      return now.quality === 720 && !now.paused && now.time > 0 && now;
    },
    { message: 'the 720p stream playing' },
  );
  assert.ok(state.time >= before.time - 0.5, `the 720p stream went on at ${state.time} s, where 1080p was past ${before.time} s`);
  assert.deepEqual(await offeredQualities(session), ['1080p', '1080p', '720p *']);
});

desktop.test(
  'the next episode while its lists are held back: nothing of episode 1 is offered, drawn, saved or reported as episode 2, then episode 2 plays',
  async ({ session }) => {
    await openEpisode(session, desktop.service);
    await waitForPlayback(session, { past: 1 });
    // Episode 1 has its opening at 8 s and its ending at 1330 s of 1500.
    assert.deepEqual(await timelineHighlights(session), [0.5, 88.7]);

    const held = ['/sources/kodik/additional/1/2', '/api/skips/find/1/2'];
    for (const path of held) await desktop.service.flip(`hold:${path}`, true);
    await showControls(session);
    await clickText(session, '.bottom_row_episodes', '2 серия');
    const switched = Date.now();
    await waitUntil(async () => (await desktop.service.requests(`?method=GET&path=${held[0]}`)).length === 1, { message: 'the held lookup' });

    assert.equal(await offeredQualities(session), null, 'a loader in the panel, none of episode 1\'s options');
    assert.deepEqual(await timelineHighlights(session), [], 'episode 1\'s moments are gone');
    const waiting = await playerState(session);
    assert.equal(waiting.quality, null, 'no stream of episode 2 yet');
    assert.ok(waiting.paused, 'episode 1\'s stream is off');
    assert.equal(await session.executeScript("return document.querySelectorAll('.video_container_loader_space .loader').length;"), 1, 'the loader shows');

    // A whole report period passes with the lists held back: nothing is saved or reported.
    await waitUntil(() => Date.now() - switched > 15000, { timeout: 20000, interval: 500, message: 'a report period' });
    const savedWhileHeld = (await savesSince(switched)).map((save) => save.body);
    const reportedWhileHeld = (await watchReports()).filter((r) => r.value.episode === 2);
    assert.deepEqual([savedWhileHeld, reportedWhileHeld], [[], []]);

    for (const path of held) await desktop.service.flip(`hold:${path}`, null);
    const playing = await waitForPlayback(session, { past: 1 });
    const episode2From = Date.now() - playing.time * 1000;
    assert.equal(playing.quality, 720, "episode 2's own first option");
    assert.deepEqual(await offeredQualities(session), ['720p *', '576p', '480p']);
    await waitUntil(async () => (await timelineHighlights(session)).length === 2, { message: "episode 2's moments" });
    assert.deepEqual(await timelineHighlights(session), [5.7, 88.7]);

    // The first save of episode 2 holds episode 2's own position.
    const [first] = await waitUntil(
      async () => {
        const saves = (await savesSince(switched)).filter((save) => save.body.number === 2);
        return saves.length > 0 && saves;
      },
      { timeout: 25000, interval: 250, message: 'a save of episode 2' },
    );
    const played = (Date.parse(first.time) - episode2From) / 1000;
    assert.ok(first.body.time <= played + 1.5, `saved ${first.body.time} s after ${played} s of episode 2`);
    assert.deepEqual({ ...first.body, time: 0, duration: 0 }, { anime_id: 1, number: 2, translation: 'AniLibria.TV', time: 0, duration: 0 });
  },
);

desktop.test('keys: space pauses and plays, arrows seek and change the volume, "m" mutes, "f" fills the screen', async (app) => {
  const { session } = app;
  await openEpisode(session, desktop.service);
  await waitForPlayback(session, { past: 2 });

  await pressKey(session, ' ');
  await waitUntil(async () => (await playerState(session)).paused, { message: 'paused by space' });
  await pressKey(session, ' ');
  await waitForPlayback(session, { past: 0 });

  const before = (await playerState(session)).time;
  await pressKey(session, 'ArrowRight');
  const on = waitUntil(async () => (await playerState(session)).time >= Math.round(before) + 9, { message: 'ten seconds on' });
  await explainStuck(session, on, 'after the right arrow');
  await pressKey(session, 'ArrowLeft');
  const back = waitUntil(async () => (await playerState(session)).time < Math.round(before) + 9, { message: 'ten seconds back' });
  await explainStuck(session, back, 'after the left arrow');

  await pressKey(session, 'm');
  await pressKey(session, 'm');
  let state = await waitUntil(async () => {
    const now = await playerState(session);
    return now.volume === 0 && now;
  }, { message: 'muted' });
  assert.equal(state.storedVolume, '0', '"m" twice leaves the volume at 0');
  await pressKey(session, 'ArrowUp');
  state = await waitUntil(async () => {
    const now = await playerState(session);
    return now.storedVolume === '5' && now;
  }, { message: 'volume up from 0' });
  assert.ok(Math.abs(state.volume - 0.05) < 1e-6);

  const window = await AppWindow.find(desktop.display, app.pid());
  await pressKey(session, 'f');
  await waitUntil(async () => (await window.netState()).includes('FULLSCREEN'), { message: 'full screen' });
  await pressKey(session, 'Escape');
  await waitUntil(async () => !(await window.netState()).includes('FULLSCREEN'), { message: 'out of full screen' });
});

desktop.test('resuming at the saved position plays on without a touch, visit after visit', async ({ session }) => {
  await signInWithSession(session, desktop.service, 'demo');
  // The media pipeline sometimes never finished the resume's seek (about one visit in three),
  // so the episode is resumed four times.
  for (let visit = 1; visit <= 4; visit += 1) {
    await openTitleById(session, 5);
    const button = await session.waitForElement('.watch_button', { timeout: 15000 });
    const label = await waitUntil(async () => /^3 эп\. \((\d\d):(\d\d)\)$/.exec(await button.getText()), {
      message: 'the offer to go on with episode 3',
    });
    const saved = Number(label[1]) * 60 + Number(label[2]);
    await button.click();
    const playing = await waitForPlayback(session, { past: saved + 1, timeout: 15000 });
    assert.ok(playing.time < saved + 15, `visit ${visit}: on from ${saved} s, at ${playing.time} s`);
  }
});

desktop.test('a user without Premium sees the dialog over the playing episode; "Закрыть" closes it', async ({ session }) => {
  await openEpisode(session, desktop.service, { username: 'demo' });
  const dialog = await session.waitForElement('.player-dialog');
  assert.match(await dialog.getText(), /^Основной плеер не содержит рекламы/);
  await waitForPlayback(session, { past: 1 });
  await clickText(session, '.player-dialog-buttons button', 'Закрыть');
  await waitUntil(async () => (await session.findElements('.player-dialog')).length === 0, { message: 'the dialog closed' });
  await waitForPlayback(session, { past: 2 });
});

desktop.test('a premium-only option shows its message; an option for everyone then plays', async ({ session }) => {
  await openEpisode(session, desktop.service, { username: 'demo' });
  await clickText(session, '.player-dialog-buttons button', 'Закрыть');
  await waitForPlayback(session, { past: 1 });
  await pickTranslation(session, 'ТО Дубляжная');
  await waitForAlert(session, 'Видеоматериал доступен только для пользователей с Premium.');
  // The previous episode's stream is not left playing under the new translation.
  const state = await playerState(session);
  assert.ok(state.paused || state.time < 1, `nothing of the old stream plays on (${JSON.stringify(state)})`);

  await pickQuality(session, '720p');
  const playing = await waitForPlayback(session, { past: 1 });
  assert.equal(playing.quality, 720);
});

desktop.test('failing segments show the network error', async ({ session }) => {
  await desktop.service.flip('status:/media/hls/1080/seg/*', 404);
  await openEpisode(session, desktop.service);
  await waitForAlert(session, 'Произошла ошибка сети.');
});

desktop.test('an episode started without a gesture in the page (a script, a media key) plays with sound', async ({ session }) => {
  await signInWithSession(session, desktop.service, 'mira');
  await openTitleById(session, 2);
  await session.waitForElement('.watch_button', { timeout: 15000 });
  await session.executeScript('document.querySelector(".watch_button").click();');
  const playing = await waitForPlayback(session, { past: 1 });
  assert.ok(playing.volume > 0, 'not muted to be let through');
});
