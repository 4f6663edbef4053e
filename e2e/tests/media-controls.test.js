// The player on the desktop's media controls: the web engine serves them on the session bus
// (MPRIS) while an episode plays. Run on a private session bus, as dbus-run-session makes one.
import assert from 'node:assert/strict';
import { before, after } from 'node:test';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { useDesktop } from '../lib/fixture.js';
import { appBinary } from '../lib/paths.js';
import { run, start, stop } from '../lib/processes.js';
import { waitUntil } from '../lib/webdriver.js';
import { openEpisode, playerState, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true });
const busEnv = {}; // DBUS_SESSION_BUS_ADDRESS once the bus runs; the app is started with it
let bus = null;

before(async () => {
  let printed = '';
  bus = start('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], {
    onOutput: (text) => (printed += text),
  });
  const address = await waitUntil(() => /^(unix:\S+)$/m.exec(printed)?.[1], { message: 'the session bus address' });
  busEnv.DBUS_SESSION_BUS_ADDRESS = address;
});
after(() => bus && stop(bus, { grace: 1000 }));

const MPRIS = 'org.mpris.MediaPlayer2';

async function gdbus(...args) {
  const env = { ...process.env, ...busEnv };
  return (await run('gdbus', ['call', '--session', ...args], { env, timeout: 10000 })).stdout.trim();
}

async function playerBusName() {
  const names = await gdbus('--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.ListNames');
  return new RegExp(`'(${MPRIS.replace(/\./g, '\\.')}\\.[^']+)'`).exec(names)?.[1] ?? null;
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
  "while an episode plays the media controls name the app and its desktop entry's id, follow pause, and play and pause from the bus",
  async ({ session }) => {
    assert.equal(await playerBusName(), null, 'no player on the bus before playback');
    await openEpisode(session, desktop.service); // mira: Premium, no dialog over the player
    await waitForPlayback(session, { past: 1 });
    const name = await waitUntil(playerBusName, { timeout: 10000, message: 'the player on the session bus' });

    assert.equal(await property(name, MPRIS, 'Identity'), 'Velmora');
    // The engine names its player after the application's id, the id of the desktop entry
    // the package installs (it leaves the DesktopEntry property empty outside a sandbox).
    const entry = /^org\.mpris\.MediaPlayer2\.(net\.velmora\.papp)\./.exec(name)?.[1];
    assert.ok(entry, `the bus name ${name} names the application's id`);
    const installed = join(dirname(appBinary()), '..', 'packaging', `${entry}.desktop`);
    assert.ok(existsSync(installed), `the desktop entry the package installs: ${installed}`);
    await statusBecomes(name, 'Playing');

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
  },
  { env: busEnv },
);
