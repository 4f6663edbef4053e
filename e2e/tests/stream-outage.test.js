// The media host away in the middle of an episode, for 45 s and for 3 minutes: the player
// tells of the failure, shows that it waits, and once the host is back goes on from where it
// stopped, in the same quality, without a touch. Long by nature (the outages), so these two
// tests have a file of their own.
import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { waitUntil } from '../lib/webdriver.js';
import { openEpisode, playerState, waitForAlert, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true });

/** The longest pause between two tries of the player, plus a fragment's time to come. */
const RETRY_PAUSE_MS = 30000 + 5000;

const spinnerShown = (session) =>
  session.executeScript("return document.querySelector('.video_container_loader_space .loader') !== null;");

async function serviceAnswers() {
  try {
    return (await fetch(`${desktop.service.base}/health`, { signal: AbortSignal.timeout(1000) })).ok;
  } catch {
    return false;
  }
}

/** Waits until the time stands still over two looks a second apart while the element is not paused. */
function waitUntilStanding(session, timeout) {
  let last = null;
  return waitUntil(
    async () => {
      const now = await playerState(session);
      const standing = last !== null && now.time === last.time && !now.paused;
      last = now;
      return standing && now;
    },
    { timeout, interval: 1000, message: 'the picture to stop where the buffered part ends' },
  );
}

async function outageInTheMiddle(session, outageMs) {
  await openEpisode(session, desktop.service);
  const before = await waitForPlayback(session, { past: 6, timeout: 30000 });
  await desktop.service.json('/__test/outage', { body: { ms: outageMs } });
  const away = Date.now();

  await waitForAlert(session, 'Произошла ошибка сети.', { timeout: 30000 });
  const stopped = await waitUntilStanding(session, 45000);
  assert.ok(await spinnerShown(session), 'the spinner shows while the player waits');
  assert.ok(stopped.time > before.time, `it played its buffer first (${before.time} → ${stopped.time} s)`);

  // Still waiting, and still saying so, just before the host comes back.
  await new Promise((resolve) => setTimeout(resolve, Math.max(0, away + outageMs - 3000 - Date.now())));
  assert.equal((await playerState(session)).time, stopped.time, 'nothing played while the host was away');
  assert.ok(await spinnerShown(session), 'the spinner still shows after the alert has gone');

  await waitUntil(serviceAnswers, { timeout: 20000, interval: 250, message: 'the service to be back' });
  const back = Date.now();
  const playing = await waitForPlayback(session, { past: stopped.time + 1, timeout: RETRY_PAUSE_MS });
  const resumedAfter = Date.now() - back;
  assert.equal(playing.quality, before.quality, 'the same quality');
  // The player's stall watch looks once a second, so the spinner may outlast the first
  // second of play by up to one look.
  await waitUntil(async () => !(await spinnerShown(session)), {
    timeout: 3000,
    interval: 100,
    message: 'the spinner to go once it plays',
  });
  const media = await desktop.service.requests('?method=GET&path=/media/hls/*');
  const fetchedAfter = media.filter((r) => Date.parse(r.time) >= back).map((r) => r.path);
  assert.ok(fetchedAfter.length > 0 && fetchedAfter.every((p) => p.startsWith(`/media/hls/${before.quality}/`)), fetchedAfter.join());
  return resumedAfter;
}

desktop.test(
  'a 45 s outage in the middle of an episode: the episode goes on by itself once the host is back',
  async ({ session }, t) => {
    t.diagnostic(`playing again ${await outageInTheMiddle(session, 45000)} ms after the host came back`);
  },
  { timeout: 180000 },
);

desktop.test(
  'a 3-minute outage: the same',
  async ({ session }, t) => {
    t.diagnostic(`playing again ${await outageInTheMiddle(session, 180000)} ms after the host came back`);
  },
  { timeout: 330000 },
);
