// The player on the desktop's media controls: the host serves it on the session bus (MPRIS)
// while an episode's page is open. Run on a private session bus, as dbus-run-session makes one.
import assert from 'node:assert/strict';
import { before, after } from 'node:test';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { useDesktop } from '../lib/fixture.js';
import { appBinary } from '../lib/paths.js';
import { run, start, stop } from '../lib/processes.js';
import { waitUntil } from '../lib/webdriver.js';
import { dispatch } from './support/catalogueSession.js';
import { openEpisode, playerState, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true });
const busEnv = {}; // DBUS_SESSION_BUS_ADDRESS once the bus runs; the app is started with it
let bus = null;
let screenSaverWatch = null;
let screenSaverCalls = '';

before(async () => {
  let printed = '';
  bus = start('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], {
    onOutput: (text) => (printed += text),
  });
  const address = await waitUntil(() => /^(unix:\S+)$/m.exec(printed)?.[1], { message: 'the session bus address' });
  busEnv.DBUS_SESSION_BUS_ADDRESS = address;
  // What the app asks of the desktop's screen saver (no such service here: the calls show all the same).
  screenSaverWatch = start('dbus-monitor', ['--address', address, "interface='org.freedesktop.ScreenSaver'"], {
    onOutput: (text) => (screenSaverCalls += text),
  });
});
after(async () => {
  if (screenSaverWatch) await stop(screenSaverWatch, { grace: 1000 });
  if (bus) await stop(bus, { grace: 1000 });
});

const MPRIS = 'org.mpris.MediaPlayer2';

async function gdbus(...args) {
  const env = { ...process.env, ...busEnv };
  return (await run('gdbus', ['call', '--session', ...args], { env, timeout: 10000 })).stdout.trim();
}

// Every media player on the bus: the desktop's shells show one entry for each.
async function playerBusNames() {
  const names = await gdbus('--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.ListNames');
  return [...names.matchAll(new RegExp(`'(${MPRIS.replace(/\./g, '\\.')}\\.[^']+)'`, 'g'))].map((m) => m[1]);
}

// A property's value as gdbus prints a string: "(<'Playing'>,)" -> "Playing".
async function property(name, iface, prop) {
  const answer = await gdbus('--dest', name, '--object-path', '/org/mpris/MediaPlayer2', '--method', 'org.freedesktop.DBus.Properties.Get', iface, prop);
  return /^\(<'(.*)'>,\)$/.exec(answer)?.[1] ?? answer;
}

const call = (name, method) => gdbus('--dest', name, '--object-path', '/org/mpris/MediaPlayer2', '--method', `${MPRIS}.Player.${method}`);

const statusBecomes = (name, status) =>
  waitUntil(async () => (await property(name, `${MPRIS}.Player`, 'PlaybackStatus')) === status, {
    timeout: 10000,
    message: `PlaybackStatus "${status}"`,
  });

desktop.test(
  "while an episode's page is open the media controls name the app and its desktop entry, follow pause, play and pause from the bus, and go with the page",
  async ({ session }) => {
    assert.deepEqual(await playerBusNames(), [], 'no player on the bus before playback');
    await openEpisode(session, desktop.service); // mira: Premium, no dialog over the player
    await waitForPlayback(session, { past: 1 });
    const names = await waitUntil(async () => {
      const found = await playerBusNames();
      return found.length > 0 && found;
    }, { timeout: 10000, message: 'the player on the session bus' });
    const name = names.find((n) => /\.instance\d+$/.test(n)) ?? names[0]; // the one per process, as MPRIS names it

    assert.equal(await property(name, MPRIS, 'Identity'), 'Velmora');
    const entry = await property(name, MPRIS, 'DesktopEntry');
    assert.equal(entry, 'net.velmora.papp');
    const installed = join(dirname(appBinary()), '..', 'packaging', `${entry}.desktop`);
    assert.ok(existsSync(installed), `the desktop entry the package installs: ${installed}`);
    assert.match(name, /^org\.mpris\.MediaPlayer2\.net\.velmora\.papp\.instance\d+$/);
    await statusBecomes(name, 'Playing');
    assert.deepEqual(await playerBusNames(), [name], 'one player: the web engine shows none of its own');
    // The screen saver is held off while the episode plays, in the program's name.
    await waitUntil(() => /member=Inhibit\n\s+string "Velmora"/.test(screenSaverCalls), { message: 'the screen saver asked to wait' });
    const metadata = await property(name, `${MPRIS}.Player`, 'Metadata');
    const title = await session.executeScript('return window.__velmoraStore.getState().common.common.currentAnime.titles.russian;');
    assert.ok(metadata.includes(`'xesam:title': <'${title}'>`) && metadata.includes(`'xesam:artist': <['1 серия']>`), metadata);

    // The page pauses (as its own button does): the bus follows.
    await session.executeScript("document.querySelector('.video_container video').pause();");
    await statusBecomes(name, 'Paused');

    // Play and Pause from the bus act on the video.
    await call(name, 'Play');
    await waitUntil(async () => (await playerState(session)).paused === false, { message: 'the video playing after Play' });
    await statusBecomes(name, 'Playing');
    await call(name, 'Pause');
    await waitUntil(async () => (await playerState(session)).paused === true, { message: 'the video paused after Pause' });
    await statusBecomes(name, 'Paused');

    // Leaving the episode takes the player off the bus.
    await dispatch(session, 'common/setPage', 'anime');
    await waitUntil(async () => !(await playerBusNames()).includes(name), { timeout: 10000, message: 'no player once the page went' });
  },
  { env: busEnv },
);
