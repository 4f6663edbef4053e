import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { waitUntil } from '../lib/webdriver.js';
import { dispatch, openTitleById, signInWithSession } from './support/catalogueSession.js';
import { clickText, explainStuck, playerState, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true });
const EPISODE_SECONDS = 1500; // the stand-in's episodes are 25 minutes long

/** Signs mira in; with `autoplay`, turns the setting on in the settings page as a person does. */
async function signIn(session, { autoplay }) {
  await signInWithSession(session, desktop.service, 'mira');
  if (!autoplay) return;
  await dispatch(session, 'common/setPage', 'settings');
  await session.waitForElement('.page-settings', { timeout: 15000 });
  const block = "[...document.querySelectorAll('.settings-block')].find((b) => b.textContent.includes('Автоматически включать следующую серию'))";
  const button = await session.executeScript(`return ${block}.querySelector('button');`);
  await session.executeScript('arguments[0].scrollIntoView({ block: "center" });', [button]);
  await button.click();
  await waitUntil(() => session.executeScript(`return ${block}.textContent.includes('Текущее значение: Включено');`), { message: 'the setting on' });
}

/** Opens episode 1 of title 1, lets it play, seeks to 4 s before its end and waits for the end. */
async function playToTheEnd(session) {
  await openTitleById(session, 1);
  const [first] = await waitUntil(async () => {
    const found = await session.findElements('.immersive-list-anime-page-episodes-episode');
    return found.length > 0 && found;
  }, { timeout: 15000, message: 'the episode list' });
  await first.click();
  await waitForPlayback(session, { past: 1 });
  // A seek that lands while the stream is still settling may be undone: seek again, as a person would.
  const seekOrEnded = () =>
    session.executeScript(`const video = document.querySelector('.video_container video');
      if (video.ended) return true;
      if (video.currentTime < ${EPISODE_SECONDS - 10}) video.currentTime = ${EPISODE_SECONDS - 4};
      return false;`);
  await explainStuck(session, waitUntil(seekOrEnded, { timeout: 30000, interval: 500, message: 'the episode to end' }), 'after seeks to its end');
}

const episodeNumber = (session) => session.executeScript('return window.__velmoraStore.getState().common.common.currentEpisode.number;');
const cardText = (session) => session.executeScript("return document.querySelector('.next_episode_card')?.textContent ?? null;");

desktop.test('with the setting on, the end counts down from 10 s and plays the next episode, the finished one saved', async ({ session }) => {
  await signIn(session, { autoplay: true });
  await playToTheEnd(session);
  const first = await waitUntil(() => cardText(session), { message: 'the card' });
  assert.match(first, /^Следующая серия через (10|9)Смотреть сейчасОтмена$/);
  const focused = await session.executeScript('return document.activeElement.textContent;');
  assert.equal(focused, 'Смотреть сейчас', 'the keyboard starts on the card');
  await waitUntil(async () => /через [1-7]С/.test((await cardText(session)) ?? ''), { timeout: 10000, message: 'the countdown' });
  assert.equal(await episodeNumber(session), 1, 'still on the finished episode while counting');

  await waitUntil(async () => (await episodeNumber(session)) === 2, { timeout: 10000, message: 'episode 2' });
  // The card goes with the render that follows the switch.
  await waitUntil(async () => (await cardText(session)) === null, { timeout: 2000, message: 'the card gone' });
  const playing = await waitForPlayback(session, { past: 1 });
  assert.equal(playing.translation, 'AniLibria.TV', 'the translation stays');

  const log = await desktop.service.requests();
  const finished = log.findIndex(
    (r) => r.method === 'POST' && r.path === '/api/episodes/saves/save' && JSON.parse(r.body).number === 1 && JSON.parse(r.body).time === EPISODE_SECONDS,
  );
  const nextLookup = log.findIndex((r) => /kodik\/additional\/1\/2$/.test(r.path));
  assert.ok(finished >= 0, 'episode 1 saved at its end');
  assert.deepEqual(JSON.parse(log[finished].body), { anime_id: 1, number: 1, translation: 'AniLibria.TV', time: EPISODE_SECONDS, duration: EPISODE_SECONDS });
  assert.ok(finished < nextLookup, `saved (${finished}) before episode 2 was looked up (${nextLookup})`);
}, { timeout: 180000 });

desktop.test('"Отмена" stays on the finished episode', async ({ session }) => {
  await signIn(session, { autoplay: true });
  await playToTheEnd(session);
  await waitUntil(() => cardText(session), { message: 'the card' });
  await clickText(session, '.next_episode_card button', 'Отмена');
  assert.equal(await cardText(session), null);
  await new Promise((resolve) => setTimeout(resolve, 12000));
  assert.equal(await episodeNumber(session), 1);
  assert.equal((await playerState(session)).paused, true);
}, { timeout: 180000 });

desktop.test('with the setting off, as it starts, the end does nothing', async ({ session }) => {
  await signIn(session, { autoplay: false });
  await playToTheEnd(session);
  await new Promise((resolve) => setTimeout(resolve, 12000));
  assert.equal(await cardText(session), null);
  assert.equal(await episodeNumber(session), 1);
}, { timeout: 180000 });
