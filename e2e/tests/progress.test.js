import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { waitUntil } from '../lib/webdriver.js';
import { clickText, openEpisode, playerState, showControls, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true });

const skipModuleShown = (session) =>
  session.executeScript("const m = document.querySelector('.skips_module'); return m !== null && getComputedStyle(m).display !== 'none';");

const eventsFrames = async () => (await desktop.service.json('/__test/events')).frames;

desktop.test('the position is saved every 14.1 s and reported on the events socket', async ({ session }) => {
  await openEpisode(session, desktop.service);
  await waitForPlayback(session, { past: 1 });
  const saves = await waitUntil(
    async () => {
      const found = await desktop.service.requests('?method=POST&path=/api/episodes/saves/save');
      return found.length >= 2 && found;
    },
    { timeout: 45000, interval: 250, message: 'two saves' },
  );
  const apart = Date.parse(saves[1].time) - Date.parse(saves[0].time);
  assert.ok(Math.abs(apart - 14100) < 1000, `saves ${apart} ms apart`);
  const first = JSON.parse(saves[0].body);
  assert.deepEqual(Object.keys(first), ['anime_id', 'number', 'translation', 'time', 'duration']);
  assert.deepEqual({ ...first, time: undefined, duration: undefined }, {
    anime_id: 1,
    number: 1,
    translation: 'AniLibria.TV',
    time: undefined,
    duration: undefined,
  });
  assert.ok(first.time >= 10 && first.time <= 16, `time ${first.time}`);
  assert.equal(first.duration, 1500, 'the episode playlist is 25 minutes long');
  assert.match(saves[0].headers.authorization ?? '', /^Bearer /);

  // The report of a tick goes out on the socket right after its save; it may arrive a little later.
  const watched = await waitUntil(
    async () => {
      const frames = (await eventsFrames()).filter((f) => f.type === 'text' && f.data.includes('send_watch_data'));
      return frames.length >= 2 && frames;
    },
    { timeout: 5000, interval: 100, message: 'a watch report with each save' },
  );
  const report = JSON.parse(watched[0].data);
  const name = await session.executeScript('return window.__velmoraStore.getState().common.common.currentAnime.titles.russian;');
  assert.equal(
    watched[0].data,
    JSON.stringify({
      key: 'send_watch_data',
      value: { anime_id: 1, episode: 1, translation: 'AniLibria.TV', time: report.value.time, agent: 'Desktop App', anime_title: name },
    }),
  );

  // The title page now offers to go on from there.
  await session.executeScript('window.__velmoraStore.dispatch({ type: "common/setPage", payload: "anime" });');
  const button = await session.waitForElement('.watch_button', { timeout: 15000 });
  await waitUntil(async () => /^1 эп\. \(00:\d\d\)$/.test(await button.getText()), { message: 'the continue offer' });
});

desktop.test('the opening is offered 2 s before it starts, highlighted on the timeline, and skipped on request', async ({ session }) => {
  await openEpisode(session, desktop.service);
  await waitForPlayback(session, { past: 1 });
  // The default category uses moderated moments only: the opening and the ending, not the recap.
  const highlights = await session.executeScript("return document.querySelectorAll('.ui_timeline_highlight').length;");
  assert.equal(highlights, 2);

  await waitUntil(() => skipModuleShown(session), { timeout: 15000, interval: 50, message: 'the skip module' });
  const state = await playerState(session);
  assert.ok(state.time >= 5.5 && state.time < 8.5, `offered at ${state.time} s, 2 s before 8 s`);
  await showControls(session);
  await clickText(session, '.skips_module_button', 'Пропустить');
  const after = await waitUntil(async () => {
    const now = await playerState(session);
    return now.time >= 26 && now;
  }, { message: 'the jump to the end of the opening' });
  assert.ok(after.time < 30);
  assert.equal(await session.executeScript('return localStorage.getItem("skip_module_last_actions");'), 'skip');
  await waitUntil(async () => !(await skipModuleShown(session)), { message: 'the module to go' });
});
