// The app on a Wayland desktop, natively (no X server anywhere): a headless weston of the
// file's own. What the compositor was told comes from its protocol dump.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test, before, after } from 'node:test';
import { launchApp } from '../lib/app.js';
import { startWeston, waylandToplevels } from '../lib/display.js';
import { startService } from '../lib/service.js';
import { doublePress, invoke, signInWithPassword, titleBarButton, titleBarEmptyPoint } from '../lib/ui.js';
import { waitUntil } from '../lib/webdriver.js';
import { openTitleById } from './support/catalogueSession.js';
import { showControls, waitForPlayback } from './support/player.js';

let weston;
let service;

before(async () => {
  weston = await startWeston();
  service = await startService();
});

after(async () => {
  await service?.stop();
  await weston?.close();
});

// A test with its own app run on the compositor; the app's output goes with a failure.
const waylandTest = (name, body) =>
  test(name, { timeout: 120000 }, async (t) => {
    await service.reset();
    const app = await launchApp({
      display: undefined,
      env: { WAYLAND_DISPLAY: weston.socket, DISPLAY: undefined, GDK_BACKEND: undefined },
    });
    try {
      await body(app);
    } catch (err) {
      t.diagnostic(`app output:\n${app.output()}`);
      throw err;
    } finally {
      await app.close();
    }
  });

// The app's own environment, as the process has it.
function environmentOf(pid) {
  return Object.fromEntries(
    readFileSync(`/proc/${pid}/environ`, 'utf8')
      .split('\0')
      .filter(Boolean)
      .map((entry) => [entry.slice(0, entry.indexOf('=')), entry.slice(entry.indexOf('=') + 1)]),
  );
}

const pageSize = (session) => session.executeScript('return { width: innerWidth, height: innerHeight };');
const windowIs = async (session, state) => (await invoke(session, `plugin:window|is_${state}`, { label: 'main' })).value;

waylandTest('the app runs natively under its desktop entry id, signs in and plays an episode', async (app) => {
  const toplevel = await waitUntil(
    () => waylandToplevels(weston.log()).find((t) => t.appId === 'net.velmora.papp'),
    { timeout: 20000, message: 'a toplevel with app_id net.velmora.papp' },
  );
  assert.equal(toplevel.title, 'velmora');
  const env = environmentOf(app.pid());
  assert.equal(env.DISPLAY, undefined, 'no X server to fall back on');
  assert.equal(env.GDK_BACKEND, undefined);
  assert.equal(env.WAYLAND_DISPLAY, weston.socket);

  await signInWithPassword(app.session, 'mira', 'mira-premium');
  await openTitleById(app.session, 1);
  const episode = await app.session.waitForElement('.immersive-list-anime-page-episodes-episode', { timeout: 15000 });
  await episode.click();
  const playing = await waitForPlayback(app.session, { past: 2 });
  assert.equal(playing.paused, false);
});

waylandTest('maximise, restore, the double press on the title bar and full screen', async ({ session }) => {
  await session.waitForElement('#root .titlebar', { timeout: 20000 });
  assert.deepEqual(await pageSize(session), { width: 1024, height: 650 });
  const screen = weston.screen;

  const waitForWindow = (what, probe) => waitUntil(probe, { message: what });
  const normal = async () => {
    const size = await pageSize(session);
    return size.width === 1024 && size.height === 650 && !(await windowIs(session, 'maximized'));
  };
  // The desktop shell's panel keeps a strip of the screen's height.
  const maximised = async () => {
    const size = await pageSize(session);
    return size.width === screen.width && size.height > 650 && size.height <= screen.height && (await windowIs(session, 'maximized'));
  };

  await (await titleBarButton(session, 'stop')).click();
  await waitForWindow('maximised by "stop"', maximised);
  await (await titleBarButton(session, 'stop')).click();
  await waitForWindow('restored by "stop"', normal);

  await doublePress(session, await titleBarEmptyPoint(session));
  await waitForWindow('maximised by a double press', maximised);
  await doublePress(session, await titleBarEmptyPoint(session));
  await waitForWindow('restored by a double press', normal);

  await invoke(session, 'plugin:window|set_fullscreen', { label: 'main', value: true });
  await waitForWindow('full screen', async () => {
    const size = await pageSize(session);
    return size.width === screen.width && size.height === screen.height && (await windowIs(session, 'fullscreen'));
  });
  await invoke(session, 'plugin:window|set_fullscreen', { label: 'main', value: false });
  await waitForWindow('out of full screen', normal);
});

const isSize = (size, width, height) => size.width === width && size.height === height;

waylandTest('the mini player opens and closes while the episode plays on', async ({ session }) => {
  await signInWithPassword(session, 'mira', 'mira-premium');
  await openTitleById(session, 1);
  await (await session.waitForElement('.immersive-list-anime-page-episodes-episode', { timeout: 15000 })).click();
  const playing = await waitForPlayback(session, { past: 2 });

  await showControls(session);
  await (await session.findElement('button[aria-label="Картинка в картинке"]')).click();
  // The compositor places the window and decides about keeping it above; the size is ours.
  await waitUntil(async () => isSize(await pageSize(session), 480, 270), { message: 'the mini player at 480 × 270' });
  assert.equal(await windowIs(session, 'mini_player'), true);
  const mini = await waitForPlayback(session, { past: playing.time + 2 });

  await showControls(session);
  await (await session.findElement('.mini_player_expand')).click();
  await waitUntil(async () => isSize(await pageSize(session), 1024, 650), { message: 'the full window again' });
  assert.equal(await windowIs(session, 'mini_player'), false);
  await waitForPlayback(session, { past: mini.time + 1 });
});
