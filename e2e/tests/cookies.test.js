import assert from 'node:assert/strict';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { useDesktop } from '../lib/fixture.js';
import { launchApp, removeRunDir } from '../lib/app.js';
import { invoke, waitForUi } from '../lib/ui.js';

const desktop = useDesktop();
const SECRET = 'refresh-7f3a9c-secret';

const readCookies = (session) => session.executeScript('return document.cookie');
const writeCookies = (session, lines) =>
  session.executeScript('for (const line of arguments[0]) document.cookie = line;', [lines]);

function filesContaining(dir, needle) {
  const found = [];
  for (const entry of readdirSync(dir, { withFileTypes: true, recursive: true })) {
    if (!entry.isFile()) continue;
    const path = join(entry.parentPath ?? entry.path, entry.name);
    if (readFileSync(path).includes(needle)) found.push(path);
  }
  return found;
}

desktop.test('document.cookie behaves as in a browser and survives a restart', async (first) => {
  const session = first.session;
  await waitForUi(session);
  assert.equal(await readCookies(session), '');
  await writeCookies(session, [
    `refresh=${SECRET}; max-age=2592000`,
    'access=a1; max-age=3600',
    'brief=1; max-age=1',
    'session=s',
    'gone=1; max-age=60',
    'gone=; max-age=-1',
    'old=1; expires=Thu, 01 Jan 1970 00:00:00 GMT',
    'access=a2; max-age=3600',
  ]);
  assert.equal(await readCookies(session), `refresh=${SECRET}; access=a2; brief=1; session=s`);

  // A new page of the same run sees the same jar, session cookie included.
  await session.navigateTo('velmora://localhost/');
  await waitForUi(session);
  assert.equal(await readCookies(session), `refresh=${SECRET}; access=a2; brief=1; session=s`);
  await new Promise((r) => setTimeout(r, 1200));
  assert.equal(await readCookies(session), `refresh=${SECRET}; access=a2; session=s`, 'an expired cookie is absent');

  // The window goes away under the pending script; its answer never comes.
  await invoke(session, 'plugin:window|close', { label: 'main' }).catch(() => {});
  assert.equal(await first.waitForExit(), 0);
  const kept = first.keep();

  const jar = join(kept.folders.XDG_DATA_HOME, 'net.velmora.papp', 'cookies.json');
  assert.equal(statSync(jar).mode & 0o777, 0o600, 'the jar is readable by its owner only');
  assert.deepEqual(filesContaining(kept.dir, SECRET), [jar], 'the token is written nowhere else');

  const second = await launchApp({ display: desktop.display, reuse: kept });
  try {
    await waitForUi(second.session);
    // Session cookies end with their run; lasting ones come back.
    assert.equal(await readCookies(second.session), `refresh=${SECRET}; access=a2`);
    assert.doesNotMatch(second.output(), new RegExp(SECRET), 'the token never reaches the output');
  } finally {
    await second.close();
    removeRunDir(kept.dir);
  }
});
