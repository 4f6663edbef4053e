// Seeks anywhere in a long episode play on by themselves: back and ahead, out of what is
// buffered, on streams that began mid-way (a resume, a quality change).
import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { waitUntil } from '../lib/webdriver.js';
import { openTitleById, signInWithSession } from './support/catalogueSession.js';
import { clickText, clickTimelineAt, explainStuck, offeredQualities, pickQuality, playerState, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true });

/** A timeline click lands within a pixel's worth of seconds of where it aimed. */
const SLACK = 5;

/** Resumes demo's saved episode (title 5, episode 3 at 01:05) from the title page. */
async function resumeSavedEpisode(session) {
  await signInWithSession(session, desktop.service, 'demo');
  await openTitleById(session, 5);
  const button = await session.waitForElement('.watch_button', { timeout: 15000 });
  await waitUntil(async () => /^3 эп\. \(01:05\)$/.test(await button.getText()), { message: 'the offer to go on at 01:05' });
  await button.click();
  // demo has no Premium: the dialog over the player would take the clicks.
  await clickText(session, '.player-dialog-buttons button', 'Закрыть');
  return waitForPlayback(session, { past: 66, timeout: 20000 });
}

async function seekAndPlayOn(session, target) {
  await clickTimelineAt(session, target);
  const playing = await explainStuck(session, waitForPlayback(session, { past: target + 1, timeout: 15000 }), `after a seek to ${target} s`);
  assert.ok(playing.time < target + SLACK + 5, `on from ${target} s, at ${playing.time} s`);
}

desktop.test(
  'after a resume at 01:05: seeks to 00:10, 00:00, 10:00 and back to 01:00 each play on',
  async ({ session }) => {
    await resumeSavedEpisode(session);
    for (const target of [10, 0, 600, 60]) await seekAndPlayOn(session, target);
  },
  { timeout: 180000 },
);

desktop.test(
  'after a quality change mid-episode: a seek back to the beginning plays on',
  async ({ session }) => {
    const before = await resumeSavedEpisode(session);
    const other = (await offeredQualities(session)).find((label) => !label.endsWith('*'));
    await pickQuality(session, other);
    const changed = await waitUntil(
      async () => {
        const now = await playerState(session);
        return now.quality !== before.quality && now.time > 66 && !now.paused && now;
      },
      { timeout: 20000, message: `the ${other} stream playing on from where the other was` },
    );
    assert.ok(changed.time < 90, `went on at ${changed.time} s`);
    await seekAndPlayOn(session, 0);
    await seekAndPlayOn(session, 600);
    await seekAndPlayOn(session, 30);
  },
  { timeout: 180000 },
);
