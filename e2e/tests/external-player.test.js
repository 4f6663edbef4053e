import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { waitUntil } from '../lib/webdriver.js';
import { dispatch } from './support/catalogueSession.js';
import { clickText, openEpisode, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true });

desktop.test('the source player saves what it plays; posts from another window change nothing', async ({ session }) => {
  // The outside player plays episode 3 in AniDUB from 120 s; a window it nests posts other values to the page.
  await desktop.service.flip('outside-player:params', { episode: 3, translation: 'AniDUB', start: 120, intruder: true });
  await openEpisode(session, desktop.service, { username: 'demo' });
  await clickText(session, '.player-dialog-buttons button', 'Перейти на плеер источника');
  const frame = await session.waitForElement('.page-player-kodik iframe.iframe_player', { timeout: 15000 });
  // The embed link names the outside player's own host, an origin no setting names.
  const src = await frame.getAttribute('src');
  assert.match(src, /\/outside-player\/embed\/1\b/);
  assert.equal(new URL(src).origin, desktop.service.origins.outsidePlayer);
  // The navigation bar stays.
  assert.ok((await session.findElements('.navigation')).length > 0);

  const save = await waitUntil(
    async () => {
      const saves = await desktop.service.requests('?method=POST&path=/api/episodes/saves/save');
      const last = saves.at(-1);
      return last && JSON.parse(last.body).number !== 1 && saves;
    },
    { timeout: 30000, interval: 250, message: "a save from the source player's page" },
  );
  const bodies = save.map((r) => JSON.parse(r.body));
  const fromFrame = bodies.at(-1);
  assert.deepEqual({ ...fromFrame, time: 0, duration: 0 }, { anime_id: 1, number: 3, translation: 'AniDUB', time: 0, duration: 0 });
  assert.ok(fromFrame.time >= 120 && fromFrame.time < 160, `time ${fromFrame.time}`);
  assert.ok(!bodies.some((b) => b.number === 99 || b.time === 777), 'nothing from the window that is not the frame');
});

desktop.test('switching the alternate connection on makes the next lookup carry alt=true', async ({ session }) => {
  await openEpisode(session, desktop.service);
  await waitForPlayback(session, { past: 0 });
  await dispatch(session, 'common/setPage', 'settings');
  const block = await waitUntil(
    () =>
      session.executeScript(`
        return [...document.querySelectorAll('.page-settings .settings-block')]
          .find((b) => b.textContent.includes('Использовать альтернативное подключение')) ?? null;`),
    { timeout: 15000, message: 'the alternate connection block' },
  );
  const button = await block.findElement('.settings-value-button');
  assert.equal(await button.getText(), 'Включить');
  await button.click();
  await waitUntil(async () => (await block.getText()).includes('Текущее значение: Включено'), { message: 'switched on' });

  await dispatch(session, 'common/setPage', 'player');
  await waitUntil(
    async () => {
      const lookups = await desktop.service.requests('?method=GET&path=/sources/kodik/additional/*');
      return lookups.some((r) => r.query.endsWith('&alt=true'));
    },
    { timeout: 15000, message: 'a lookup with alt=true' },
  );
  const first = (await desktop.service.requests('?method=GET&path=/sources/kodik/additional/*'))[0];
  assert.ok(first.query.endsWith('&alt='), 'the lookup before the switch carried an empty alt');
});
