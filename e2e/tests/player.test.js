import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { AppWindow } from '../lib/window.js';
import { waitUntil } from '../lib/webdriver.js';
import { openTitleById, signInWithSession } from './support/catalogueSession.js';
import {
  clickText,
  openEpisode,
  pickQuality,
  pickTranslation,
  playerState,
  pressKey,
  waitForAlert,
  waitForPlayback,
} from './support/player.js';

const desktop = useDesktop({ service: true, windowManager: true });

desktop.test('an episode plays from the title page and the loading message goes', async ({ session }) => {
  await openEpisode(session, desktop.service);
  const playing = await waitForPlayback(session, { past: 1 });
  assert.equal(playing.quality, 1080, 'the first option of the list');
  assert.equal(playing.translation, 'AniLibria.TV', 'the preferred studio listed last comes first');
  assert.equal(playing.alertHidden, true, '"Загрузка..." hides once the video plays');
  const later = await waitForPlayback(session, { past: playing.time + 1 });
  assert.ok(later.time > playing.time, 'the time advances');

  // The desktop's media controls are told what plays.
  const media = await session.executeScript(`
    const m = navigator.mediaSession && navigator.mediaSession.metadata;
    const name = window.__velmoraStore.getState().common.common.currentAnime.titles.russian;
    return m ? { title: m.title, artist: m.artist, name } : null;`);
  assert.ok(media, 'the engine has a media session');
  assert.deepEqual({ title: media.title, artist: media.artist }, { title: media.name, artist: '1 серия' });

  const lookups = await desktop.service.requests('?method=GET&path=/sources/*');
  assert.deepEqual(
    lookups.map((r) => r.path),
    ['/sources/kodik/additional/1/1'],
    'uploads with 1080 for AniLibria.TV: one request',
  );
  assert.equal(lookups[0].query, '?translation=AniLibria.TV&alt=');
});

desktop.test('another quality restarts the episode from its beginning', async ({ session }) => {
  await openEpisode(session, desktop.service);
  await waitForPlayback(session, { past: 4 });
  await pickQuality(session, '720p');
  const state = await waitUntil(
    async () => {
      const now = await playerState(session);
      return now.quality === 720 && now.time < 3 && now;
    },
    { message: 'the 720p stream from its start' },
  );
  assert.equal(state.quality, 720);
  await waitForPlayback(session, { past: 1 });
});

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
  await waitUntil(async () => (await playerState(session)).time >= Math.round(before) + 9, { message: 'ten seconds on' });
  await pressKey(session, 'ArrowLeft');
  await waitUntil(async () => (await playerState(session)).time < Math.round(before) + 9, { message: 'ten seconds back' });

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
