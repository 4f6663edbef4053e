import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { useDesktop } from '../lib/fixture.js';
import { appBinary } from '../lib/paths.js';
import { run } from '../lib/processes.js';
import { waitUntil } from '../lib/webdriver.js';
import { invoke, waitForUi } from '../lib/ui.js';

const desktop = useDesktop();

// The environment of the app under test, for another start by the same user.
const sameUser = (app) => ({ ...process.env, ...app.folders, DISPLAY: desktop.display, NO_AT_BRIDGE: '1' });

// Records every "deep-link://new-url" payload the page receives.
async function recordLinks(session) {
  await session.executeAsyncScript(`
    const done = arguments[0];
    window.__links = [];
    const bridge = window.__HOST_BRIDGE__;
    bridge.invoke('plugin:event|listen', {
      event: 'deep-link://new-url',
      target: { kind: 'Any' },
      handler: bridge.transformCallback((event) => window.__links.push(event.payload)),
    }).then(() => done(), (e) => done(String(e)));`);
}
const receivedLinks = (session) => session.executeScript('return window.__links');

async function windowsTitledVelmora() {
  const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', '^velmora$'], {
    env: { ...process.env, DISPLAY: desktop.display },
    allowFailure: true,
  });
  return stdout.split('\n').filter(Boolean).length;
}

desktop.test('a link that starts the program is kept as the current link', async (app) => {
  await waitForUi(app.session);
  assert.deepEqual(await invoke(app.session, 'plugin:deep-link|get_current'), { value: ['velm://anime?id=42'] });
}, { args: ['velm://anime?id=42'] });

desktop.test('a later start hands its link to the running instance and ends', async (app) => {
  const { session } = app;
  await waitForUi(session);
  await recordLinks(session);
  assert.equal(await windowsTitledVelmora(), 1);

  const starts = [
    { args: ['velm://auth?access=A-SECRET&refresh=R-SECRET'], delivered: 'velm://auth?access=A-SECRET&refresh=R-SECRET' },
    { args: ['VELM://anime?id=7'], delivered: 'velm://anime?id=7' },
    { args: [], delivered: null },
    { args: ['velm://anime?id=1|2'], delivered: null }, // "|" splits the hand-over
    { args: ['https://example.org/'], delivered: null },
  ];
  let expected = [];
  for (const start of starts) {
    const later = await run(appBinary(), start.args, { env: sameUser(app), timeout: 20000, allowFailure: true });
    assert.equal(later.code, 0, `a later start with ${JSON.stringify(start.args)} ends with 0`);
    if (start.delivered) expected = [...expected, [start.delivered]];
    await waitUntil(async () => (await receivedLinks(session)).length === expected.length, { message: 'the hand-over' });
    assert.deepEqual(await receivedLinks(session), expected);
  }
  assert.equal(await windowsTitledVelmora(), 1, 'no second window');
  assert.deepEqual(await invoke(session, 'plugin:deep-link|get_current'), { value: ['velm://anime?id=7'] });

  const output = app.output();
  assert.match(output, /A new app instance was opened with \[".*velmora", "velm:\/\/auth"\] and the deep link event was already triggered/);
  assert.doesNotMatch(output, /SECRET/, 'sign-in tokens never reach the output');
});

desktop.test('a link opened through the desktop reaches the running app after installation', async (app) => {
  const { session } = app;
  await waitForUi(session);
  await recordLinks(session);
  const prefix = mkdtempSync(join(tmpdir(), 'velmora-install-'));
  try {
    const env = { ...sameUser(app), XDG_DATA_DIRS: `${join(prefix, 'share')}:/usr/share` };
    const build = dirname(dirname(appBinary()));
    await run('cmake', ['--install', build, '--prefix', prefix], { env, timeout: 60000 });
    // GIO is what web browsers hand a link of an unknown scheme to.
    await run('gio', ['open', 'velm://profile?username=mira'], { env, timeout: 20000 });
    await waitUntil(async () => (await receivedLinks(session)).length === 1, { message: 'the link', timeout: 15000 });
    assert.deepEqual(await receivedLinks(session), [['velm://profile?username=mira']]);
  } finally {
    rmSync(prefix, { recursive: true, force: true });
  }
});
