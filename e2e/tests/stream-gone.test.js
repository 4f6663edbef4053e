// A stream that can never play (its playlist answers 404): the player asks for the sources
// once more, then stops for good: the error and "Повторить" show, nothing more is fetched,
// the element is paused and the desktop's media controls say so. "Повторить" plays the
// episode once the stream is back. Runs on a private session bus, as dbus-run-session makes one.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { useDesktop } from '../lib/fixture.js';
import { run, start, stop } from '../lib/processes.js';
import { waitUntil } from '../lib/webdriver.js';
import { openEpisode, playerState, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true });
const busEnv = {};
let bus = null;

before(async () => {
  let printed = '';
  bus = start('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], { onOutput: (text) => (printed += text) });
  busEnv.DBUS_SESSION_BUS_ADDRESS = await waitUntil(() => /^(unix:\S+)$/m.exec(printed)?.[1], { message: 'the session bus address' });
});
after(async () => {
  if (bus) await stop(bus, { grace: 1000 });
});

async function gdbus(...args) {
  return (await run('gdbus', ['call', '--session', ...args], { env: { ...process.env, ...busEnv }, timeout: 10000 })).stdout.trim();
}

/** The PlaybackStatus of the app's media player on the bus, or null while it has none. */
async function playbackStatus() {
  const names = await gdbus('--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.ListNames');
  const name = /'(org\.mpris\.MediaPlayer2\.[^']+)'/.exec(names)?.[1];
  if (!name) return null;
  const answer = await gdbus('--dest', name, '--object-path', '/org/mpris/MediaPlayer2', '--method', 'org.freedesktop.DBus.Properties.Get', 'org.mpris.MediaPlayer2.Player', 'PlaybackStatus');
  return /^\(<'(.*)'>,\)$/.exec(answer)?.[1] ?? answer;
}

const PLAYLIST = '/media/hls/1080/index.m3u8'; // the first option of title 1, episode 1
const count = async (query) => (await desktop.service.requests(query)).length;

desktop.test(
  'a playlist answering 404: the sources are asked for once more, then the player stops, paused, until "Повторить"',
  async ({ session }) => {
    await desktop.service.flip(`status:${PLAYLIST}`, 404);
    await openEpisode(session, desktop.service, { titleId: 1 });

    const retry = await session.waitForElement('.player_failure_retry', { timeout: 20000 });
    assert.equal(await retry.getText(), 'Повторить');
    assert.equal(await (await session.findElement('.player_failure_text')).getText(), 'Произошла ошибка сети.');
    assert.equal(await count('?method=GET&path=/sources/kodik/additional/1/1'), 2, 'the sources asked for once more, no more');
    assert.equal((await playerState(session)).paused, true);
    await waitUntil(async () => (await playbackStatus()) === 'Paused', { timeout: 10000, message: 'the media controls saying Paused' });

    // Stopped for good: nothing more is fetched.
    const fetched = await count('?method=GET&path=/media/*');
    await new Promise((resolve) => setTimeout(resolve, 5000));
    assert.equal(await count('?method=GET&path=/media/*'), fetched, 'no request after the stop');
    assert.equal(await count('?method=GET&path=/sources/*'), 2);

    await desktop.service.flip(`status:${PLAYLIST}`, null);
    await retry.click();
    await waitForPlayback(session, { past: 1 });
    assert.equal((await session.findElements('.player_failure')).length, 0);
    await waitUntil(async () => (await playbackStatus()) === 'Playing', { timeout: 10000, message: 'the media controls saying Playing' });
  },
  { env: busEnv },
);
