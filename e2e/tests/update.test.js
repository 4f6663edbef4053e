import assert from 'node:assert/strict';
import { test } from 'node:test';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { launchApp, makeRunDir, removeRunDir } from '../lib/app.js';
import { useDesktop } from '../lib/fixture.js';
import { waitUntil } from '../lib/webdriver.js';
import { readInstallerRecord } from '../../service/src/updates/installerRecord.js';

const desktop = useDesktop({ service: true });

// An app started after the service was told what to offer, with the demo installer's
// record in its run folder.
async function appOfferedAnUpdate() {
  const run = makeRunDir();
  const record = join(run.dir, 'installer.record');
  const app = await launchApp({ display: desktop.display, reuse: run, env: { VELMORA_INSTALLER_RECORD: record } });
  return {
    app,
    record,
    async close() {
      await app.close();
      removeRunDir(run.dir);
    },
  };
}

const screenText = (session) =>
  session.executeScript("const s = document.querySelector('.update_container_2'); return s ? s.innerText : null;");

// These start their own app once the service offers an update: the fixture's app would
// take the offer too.
test('an offered update downloads, is verified, starts its installer and the app ends with 0', async () => {
  await desktop.service.reset();
  await desktop.service.flip('update:offer', 'newer');
  // The download waits a little, so that the screen can be seen while it runs.
  await desktop.service.flip('delay:/updates/files/*', 2000);
  const { app, record, close } = await appOfferedAnUpdate();
  try {
    const during = await waitUntil(async () => {
      const text = await screenText(app.session).catch(() => null);
      return text?.includes('Найдено обновление...') && text;
    }, { timeout: 20000, message: 'the update screen waiting for the download' });
    assert.equal(during.trim(), 'Найдено обновление...');

    await waitUntil(() => app.exitCode() !== null, { timeout: 30000, message: 'the app to end' });
    assert.equal(app.exitCode(), 0);
    const started = await waitUntil(() => readInstallerRecord(record), { message: 'the installer to have run' });
    assert.match(started.program, /\/velmora-0\.6\.0-updater-[^/]+\/velmora-0\.6\.0-installer$/);
    assert.deepEqual(started.args.slice(0, 4), ['/P', '/R', '/UPDATE', '/ARGS']);
    assert.match(app.output(), /found update 0\.6\.0 from /);
    assert.match(app.output(), /started downloading \d+ bytes/);
  } finally {
    await close();
  }
});

test('an installer with a bad signature is never started; the screen stays', async () => {
  await desktop.service.reset();
  await desktop.service.flip('update:offer', 'newer');
  await desktop.service.flip('update:installer', 'bad-signature');
  const { app, record, close } = await appOfferedAnUpdate();
  try {
    await waitUntil(() => /InvalidSignature/.test(app.output()), { timeout: 30000, message: '"InvalidSignature" in the console' });
    // The last progress message and the refusal reach the page by different ways.
    const text = await waitUntil(async () => {
      const now = await screenText(app.session);
      return now?.startsWith('Установка обновления...') && now;
    }, { message: 'the screen at its last step' });
    assert.deepEqual(text.split('\n').filter((line) => line !== 'check'), [
      'Установка обновления...',
      'Найдено обновление',
      'Загрузка обновления',
      'Обновление загружено',
    ]);
    assert.equal(app.exitCode(), null, 'the app goes on');
    assert.equal(existsSync(record), false, 'nothing was started');
  } finally {
    await close();
  }
});

desktop.test('without an offer (204) the UI shows as usual', async ({ session }) => {
  await session.waitForElement('#root .titlebar');
  // The check starts with the page but may answer after the title bar shows.
  await waitUntil(async () => (await desktop.service.requests('?path=/updates/*')).length >= 1, {
    timeout: 10000,
    message: 'the manifest was asked for',
  });
  assert.equal(await screenText(session), null);
});
