// The mini player under X11 with the suite's window manager: the picture-in-picture button
// makes the window a small picture kept above the others in the screen's bottom-right
// corner while the same stream plays on, and each way out brings the window back as it was.
import assert from 'node:assert/strict';
import { before, after } from 'node:test';
import { useDesktop } from '../lib/fixture.js';
import { screenSize } from '../lib/display.js';
import { AppWindow } from '../lib/window.js';
import { doublePress, iconsDrawnAsWords, titleBarButton, waitForIconFont } from '../lib/ui.js';
import { run, start, stop } from '../lib/processes.js';
import { waitUntil } from '../lib/webdriver.js';
import { openEpisode, playerState, showControls, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true, windowManager: true });

// A private session bus, as dbus-run-session makes one, for the desktop's media controls.
const busEnv = {}; // DBUS_SESSION_BUS_ADDRESS once the bus runs; apps that need it start with it
let bus = null;
before(async () => {
  let printed = '';
  bus = start('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], {
    onOutput: (text) => (printed += text),
  });
  busEnv.DBUS_SESSION_BUS_ADDRESS = await waitUntil(() => /^(unix:\S+)$/m.exec(printed)?.[1], { message: 'the session bus address' });
});
after(async () => {
  if (bus) await stop(bus, { grace: 1000 });
});

// Calls a method of the app's media player on the bus (the one player there).
async function mediaControl(method) {
  const env = { ...process.env, ...busEnv };
  const gdbus = async (...args) => (await run('gdbus', ['call', '--session', ...args], { env, timeout: 10000 })).stdout;
  const name = await waitUntil(
    async () => /'(org\.mpris\.MediaPlayer2\.[^']+)'/.exec(
      await gdbus('--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.ListNames'),
    )?.[1],
    { message: 'the player on the session bus' },
  );
  await gdbus('--dest', name, '--object-path', '/org/mpris/MediaPlayer2', '--method', `org.mpris.MediaPlayer2.${method}`);
}

// The corner the mini player takes on the suite's screen, which has no panels: 480 × 270, 16 px in.
const MINI = { width: 480, height: 270, x: screenSize.width - 16 - 480, y: screenSize.height - 16 - 270 };

async function playingWindow(app) {
  await openEpisode(app.session, desktop.service);
  await waitForPlayback(app.session, { past: 2 });
  const window = await AppWindow.find(desktop.display, app.pid());
  await window.waitFor(async (w) => (await w.wmState()) === 'Normal', 'shown');
  return window;
}

// Waits until the window's content has the rectangle `want` (any of its members left out is not compared).
async function windowBecomes(window, want, what) {
  let last;
  await window
    .waitFor(async (w) => {
      last = { ...(await w.contentSize()), ...(await w.contentOrigin()) };
      return Object.entries(want).every(([key, value]) => last[key] === value);
    }, what)
    .catch(() => {
      throw new Error(`${what}: the window is ${JSON.stringify(last)}, not ${JSON.stringify(want)}`);
    });
  return last;
}

// What the page asked the media host and the stream lookup for until now.
async function streamRequests() {
  const requests = await desktop.service.requests('?method=GET');
  return requests
    .map((r) => r.path)
    .filter((path) => path.startsWith('/sources/') || path.endsWith('.m3u8'));
}

async function pressPictureInPicture(session) {
  await showControls(session);
  await (await session.findElement('button[aria-label="Картинка в картинке"]')).click();
}

// Clicks a button of the mini player's bar with the real pointer, which first shows the bar.
async function clickMiniBar(window, session, css) {
  const at = await session.executeScript(
    `const r = document.querySelector(arguments[0]).getBoundingClientRect();
     return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`,
    [css],
  );
  await window.clickWithMouse(at);
}

// Which of the page's parts take room on the screen now, the mini player's bar left out.
const drawnOfPage = (session) =>
  session.executeScript(`
    return ['.titlebar', '.video_container_video', '.video_container_footer_ui', '.video_container_play_space', '.skips_module', '.player-dialog-bg']
      .filter((css) => [...document.querySelectorAll(css)].some((e) => e.getClientRects().length > 0));`);

const overlayShown = (session) => session.executeScript("return document.querySelector('.mini_player_overlay') !== null;");

desktop.test('the button makes a 480 × 270 window above the others in the corner; the episode plays on; "Развернуть" brings the window back', async (app) => {
  const { session } = app;
  const window = await playingWindow(app);
  const before = await windowBecomes(window, { width: 1024, height: 650 }, 'the full window');
  const requested = await streamRequests();
  assert.ok(requested.some((path) => path.endsWith('.m3u8')), `the stream so far: ${requested}`);
  const time = (await playerState(session)).time;
  const full = await drawnOfPage(session);
  assert.ok(full.includes('.titlebar') && full.includes('.video_container_footer_ui'), `the full page: ${full}`);

  await pressPictureInPicture(session);
  await windowBecomes(window, MINI, 'the mini player in the bottom-right corner');
  assert.ok((await window.netState()).includes('ABOVE'), `kept above: ${await window.netState()}`);
  assert.equal(await overlayShown(session), true);
  assert.deepEqual(await drawnOfPage(session), ['.video_container_video'], 'only the picture');
  await waitForIconFont(session);
  assert.deepEqual(await iconsDrawnAsWords(session), [], "the bar's icons are the font's");
  const later = await waitForPlayback(session, { past: time + 2 });
  assert.equal(later.paused, false);
  // The progress saves go on meanwhile (one every 14.1 s).
  const since = Date.now();
  await waitUntil(
    async () => (await desktop.service.requests('?method=POST&path=/api/episodes/saves/save')).some((r) => Date.parse(r.time) >= since),
    { timeout: 20000, message: 'a progress save from the mini player' },
  );
  assert.equal(await overlayShown(session), true, 'still the mini player');

  await clickMiniBar(window, session, '.mini_player_expand');
  await windowBecomes(window, before, 'the full window where it was');
  assert.equal((await window.netState()).includes('ABOVE'), false);
  assert.equal(await overlayShown(session), false);
  const after = await waitForPlayback(session, { past: later.time + 1 });
  assert.equal(after.paused, false, 'it played on');
  assert.deepEqual(await streamRequests(), requested, 'no new lookup and no new stream');
});

desktop.test('a maximised window comes back maximised; close pauses; the picture moves the window and its edges resize it down to 320 × 180', async (app) => {
  const { session } = app;
  const window = await playingWindow(app);
  const normal = await windowBecomes(window, { width: 1024, height: 650 }, 'the full window');
  await (await titleBarButton(session, 'stop')).click();
  await window.waitFor((w) => w.isMaximized(), 'maximised');
  const maximised = await window.contentSize();

  await pressPictureInPicture(session);
  await windowBecomes(window, MINI, 'the mini player from the maximised window');
  assert.equal(await window.isMaximized(), false);

  // The picture moves the window; its top-left corner and left edge resize it.
  await window.dragWithMouse({ x: 240, y: 100 }, { x: -300, y: -200 });
  const moved = await windowBecomes(window, { width: 480, height: 270, x: MINI.x - 300, y: MINI.y - 200 }, 'moved by the picture');
  await window.dragWithMouse({ x: 2, y: 2 }, { x: -80, y: -45 });
  await windowBecomes(window, { width: 560, height: 315, x: moved.x - 80, y: moved.y - 45 }, 'grown from its top-left corner');
  await window.dragWithMouse({ x: 1, y: 150 }, { x: 400, y: 0 });
  await windowBecomes(window, { width: 320 }, 'no narrower than 320');
  await window.dragWithMouse({ x: 150, y: 1 }, { x: 0, y: 300 });
  await windowBecomes(window, { height: 180 }, 'no lower than 180');
  assert.equal(await overlayShown(session), true, 'still the mini player');

  await clickMiniBar(window, session, 'button[aria-label="Закрыть мини-плеер"]');
  await window.waitFor((w) => w.isMaximized(), 'maximised again');
  assert.deepEqual(await window.contentSize(), maximised);
  await waitUntil(async () => (await playerState(session)).paused === true, { message: 'paused by close' });
  assert.equal(await overlayShown(session), false);
  // Restored from there, it has the size it had before it was maximised.
  await (await titleBarButton(session, 'stop')).click();
  await windowBecomes(window, normal, 'the size before maximising');
});

desktop.test('leaving the player page, a double press on the picture, or full screen bring the window back', async (app) => {
  const { session } = app;
  const window = await playingWindow(app);
  const before = await windowBecomes(window, { width: 1024, height: 650 }, 'the full window');

  await pressPictureInPicture(session);
  await windowBecomes(window, MINI, 'the mini player');
  await doublePress(session, { x: 240, y: 100 });
  await windowBecomes(window, before, 'back after a double press on the picture');
  await waitUntil(async () => !(await overlayShown(session)), { message: 'the page out of the mini player' });

  await pressPictureInPicture(session);
  await windowBecomes(window, MINI, 'the mini player again');
  await session.performActions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: 'f' }, { type: 'keyUp', value: 'f' }] }]);
  await window.waitFor(async (w) => (await w.netState()).includes('FULLSCREEN'), 'full screen');
  assert.equal(await overlayShown(session), false);
  await session.performActions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: 'f' }, { type: 'keyUp', value: 'f' }] }]);
  await windowBecomes(window, before, 'out of full screen, the full window');

  await pressPictureInPicture(session);
  await windowBecomes(window, MINI, 'the mini player once more');
  await session.executeScript('window.__velmoraStore.dispatch({ type: "common/setPage", payload: "index" });');
  await windowBecomes(window, before, 'back when the player page is left');
  assert.equal((await window.netState()).includes('ABOVE'), false);
});

desktop.test(
  "the desktop's media controls pause and play the mini player, and Raise brings the full window back",
  async (app) => {
    const { session } = app;
    const window = await playingWindow(app);
    const before = await windowBecomes(window, { width: 1024, height: 650 }, 'the full window');
    await pressPictureInPicture(session);
    await windowBecomes(window, MINI, 'the mini player');

    await mediaControl('Player.Pause');
    await waitUntil(async () => (await playerState(session)).paused === true, { message: 'paused from the bus' });
    await mediaControl('Player.Play');
    const playing = await waitForPlayback(session, { past: (await playerState(session)).time + 1 });
    assert.equal(await overlayShown(session), true, 'still the mini player');

    await mediaControl('Raise');
    await windowBecomes(window, before, 'the full window after Raise');
    await waitUntil(async () => !(await overlayShown(session)), { message: 'the page out of the mini player' });
    assert.equal((await window.netState()).includes('ABOVE'), false);
    await waitForPlayback(session, { past: playing.time + 1 });
  },
  { env: busEnv },
);
