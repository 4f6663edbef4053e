// A long session in the real app against the stand-in service on loopback: what an evening
// of episodes and an app left open all day cost.
//   1. N cycles as a viewer watches: home → title 1 → episode 1 plays → the next-episode
//      control → episode 2 plays → home. Memory (PSS), threads and open files of each
//      process after the home page first, after the first cycle, the tenth and the last,
//      each settled 10 s on the home page.
//   2. An hour of watching compressed: one episode with many seeks and quality changes,
//      then home again, measured the same way; a seek that does not play again prints what
//      the element says of itself (time, readyState, buffered ranges).
//   3. CPU, % of one core, from the processes' own times in /proc: the home page idle (30 s),
//      an episode paused (30 s), a 720p stream playing (60 s); then, once the app has ended,
//      bench/bare_player playing the same stream for the same minute, its floor.
//
//   node bench/soak.mjs [cycles]   (10 when not given)
//   node bench/soak.mjs --playing N   (only 3., the app and the floor in turn N times; medians)
//   (BENCH_BARE_PLAYER: another build's floor program; VELMORA_BIN: another executable)
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { launchApp, makeRunDir, removeRunDir } from '../e2e/lib/app.js';
import { startDesktop } from '../e2e/lib/display.js';
import { startService } from '../e2e/lib/service.js';
import { dispatch, openTitleById, signInWithSession } from '../e2e/tests/support/catalogueSession.js';
import { clickText, pressKey, showControls, waitForPlayback } from '../e2e/tests/support/player.js';
import { waitUntil } from '../e2e/lib/webdriver.js';
import { figure, median } from './figures.mjs';
import { mb, processTree } from './memory.mjs';

const root = resolve(import.meta.dirname, '..');
// `--playing N`: only the playing figure, N rounds.
const PLAYING_ROUNDS = process.argv[2] === '--playing' ? Number(process.argv[3] ?? 3) : 0;
const CYCLES = PLAYING_ROUNDS > 0 ? 0 : Number(process.argv[2] ?? 10);
const TENTH = 10; // the growth goal runs from this cycle to the last
const SETTLE_MS = 10000;
const TITLE = 1;
const TRANSLATION_720 = 'Лис & Ко #2 + друзья'; // title 1, episode 1: one upload, 720p
const SEEKS = 60; // the compressed hour: a seek a minute
const QUALITY_EVERY = 5; // and a quality change every fifth seek
const STUCK_MS = 10000; // a seek after which the video has not played again by then is counted and left
const TICKS = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// The kernel keeps 15 characters of a process's name: "WebKitWebProces".
const ROLES = [['velmora', 'host'], ['WebKitWebProc', 'web'], ['WebKitNetwork', 'network'], ['bare_player', 'host']];
const roleOf = (name) => ROLES.find(([prefix]) => name.startsWith(prefix))?.[1] ?? name;

function read(pid, file) {
  try {
    return readFileSync(`/proc/${pid}/${file}`, 'utf8');
  } catch {
    return '';
  }
}

/** Each process below `pid` with its role, PSS (kB), threads, open files and CPU ticks so far. */
function snapshot(pid) {
  return processTree(pid).map(({ pid: id, name, pss }) => {
    const stat = read(id, 'stat');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    let files = 0;
    try {
      files = readdirSync(`/proc/${id}/fd`).length;
    } catch {
      // gone meanwhile
    }
    return {
      pid: id,
      role: roleOf(name),
      pss,
      threads: Number(/^Threads:\s+(\d+)/m.exec(read(id, 'status'))?.[1] ?? 0),
      files,
      ticks: Number(fields[11] ?? 0) + Number(fields[12] ?? 0),
    };
  });
}

const total = (tree, key) => tree.reduce((sum, p) => sum + p[key], 0);

/** "total 271 MB (host 81, network 39, web 151); host 20 threads, 41 files; …" */
function describeMemory(tree) {
  const parts = tree.filter((p) => p.pss > 0).map((p) => `${p.role} ${mb(p.pss)}`);
  const counts = tree.filter((p) => p.pss > 0).map((p) => `${p.role} ${p.threads} threads/${p.files} files`);
  return `total ${mb(total(tree, 'pss'))} MB (${parts.join(', ')}); ${counts.join(', ')}`;
}

/** CPU of the tree below `pid` over `seconds`, % of one core: the total and each process. */
async function cpuOver(pid, seconds) {
  const before = new Map(snapshot(pid).map((p) => [p.pid, p.ticks]));
  const started = process.hrtime.bigint();
  await sleep(seconds * 1000);
  const after = snapshot(pid);
  const wall = Number(process.hrtime.bigint() - started) / 1e9;
  const byRole = new Map();
  after.forEach((p) => {
    const was = before.get(p.pid) ?? 0;
    byRole.set(p.role, (byRole.get(p.role) ?? 0) + ((p.ticks - was) / TICKS / wall) * 100);
  });
  const sum = [...byRole.values()].reduce((a, b) => a + b, 0);
  return { total: sum, text: `${sum.toFixed(2)} % (${[...byRole].map(([role, v]) => `${role} ${v.toFixed(2)}`).join(', ')})` };
}

async function home(session) {
  await dispatch(session, 'common/setPage', 'index');
  await session.waitForElement('.page-index', { timeout: 15000 });
}

async function playFirstEpisode(session) {
  await openTitleById(session, TITLE);
  await (await session.waitForElement('.immersive-list-anime-page-episodes-episode', { timeout: 15000 })).click();
  return waitForPlayback(session, { past: 1, timeout: 30000 });
}

const episodeNumber = (session) => session.executeScript('return window.__velmoraStore.getState().common.common.currentEpisode?.number;');

/** home → title → episode 1 plays → the next-episode control → episode 2 plays → home */
async function cycle(session) {
  await playFirstEpisode(session);
  await showControls(session);
  await clickText(session, '.bottom_row_episodes', '2 серия');
  await waitUntil(async () => (await episodeNumber(session)) === 2, { timeout: 15000, message: 'episode 2' });
  await waitForPlayback(session, { past: 1, timeout: 30000 });
  await home(session);
}

async function settledOnHome(session, pid, label) {
  await sleep(SETTLE_MS);
  const tree = snapshot(pid);
  console.log(`${label}: ${describeMemory(tree)}`);
  return tree;
}

// What the element says of itself when a seek did not play again: for whoever looks into it.
const ELEMENT_STATE = `const v = document.querySelector(".video_container video");
  const ranges = [];
  for (let i = 0; i < v.buffered.length; i += 1) ranges.push([v.buffered.start(i).toFixed(2), v.buffered.end(i).toFixed(2)]);
  const player = window.__velmoraPlayer?.getState();
  return { currentTime: v.currentTime, readyState: v.readyState, networkState: v.networkState, seeking: v.seeking,
    paused: v.paused, buffered: ranges, quality: player?.stream?.option?.quality ?? null };`;

/** The compressed hour: seeks spread over the episode, a quality change every few; returns the seeks after which the video did not play again in time. */
async function compressedHour(session) {
  await playFirstEpisode(session);
  const qualities = ['720p', '1080p'];
  const stuck = [];
  for (let i = 0; i < SEEKS; i += 1) {
    const target = 30 + ((i * 137) % 1400);
    await session.executeScript(`document.querySelector('.video_container video').currentTime = ${target};`);
    if (i % QUALITY_EVERY === QUALITY_EVERY - 1) {
      await showControls(session);
      await session.executeScript("document.querySelector('.video_obj_close')?.click();");
      await (await session.findElement('.settings_button')).click();
      await clickText(session, '.video_obj_content .button', 'Качество');
      await clickText(session, '.qua_button', qualities[Math.floor(i / QUALITY_EVERY) % 2]);
      await session.executeScript("document.querySelector('.video_obj_close')?.click();");
    }
    // A click of the menu may land on the picture and pause it; a viewer presses play again.
    const resumed = await waitUntil(
      () =>
        session.executeScript(`const v = document.querySelector(".video_container video");
          if (v.paused) v.play().catch(() => {});
          return !v.paused && !v.seeking && v.readyState >= 3;`),
      { timeout: STUCK_MS, interval: 200, message: `playing after seek ${i + 1}` },
    ).catch(() => false);
    if (!resumed) {
      stuck.push(`seek ${i + 1} to ${target} s`);
      const seen = await session.executeScript(ELEMENT_STATE);
      console.log(`the compressed hour: not playing ${STUCK_MS / 1000} s after seek ${i + 1} to ${target} s: ${JSON.stringify(seen)}`);
    }
    await sleep(500);
  }
  await home(session);
  return stuck;
}

/** bench/bare_player playing `stream`: its CPU over the same minute once it plays. */
async function bareCpu(display, stream, seconds) {
  const run = makeRunDir();
  const child = spawn(
    process.env.BENCH_BARE_PLAYER ?? join(root, 'build/bench/bare_player'),
    [join(root, 'build/dist'), join(root, 'ui/src/player/engine/hlsConfig.js'), stream, String(seconds + 10)],
    { env: { ...process.env, ...run.folders, DISPLAY: display, NO_AT_BRIDGE: '1' }, stdio: ['ignore', 'pipe', 'inherit'] },
  );
  try {
    const playing = new Promise((resolvePlaying, reject) => {
      createInterface({ input: child.stdout }).on('line', (line) => {
        const report = JSON.parse(line);
        if (report.error) reject(new Error(`bare_player: ${report.error}`));
        if (report.playing) resolvePlaying(report);
      });
      child.once('exit', () => reject(new Error('bare_player ended before it played')));
    });
    const { height } = await playing;
    if (height !== 720) throw new Error(`the floor plays ${height} lines, not 720`);
    await sleep(3000);
    return await cpuOver(child.pid, seconds);
  } finally {
    child.kill();
    removeRunDir(run.dir);
  }
}

async function measure(desktop, service) {
  const app = await launchApp({ display: desktop.display });
  let playing;
  try {
    const { session } = app;
    const pid = app.pid();
    await session.setTimeouts({ script: 60000 });
    await signInWithSession(session, service, 'mira');
    await session.waitForElement('.page-index', { timeout: 15000 });
    const first = await settledOnHome(session, pid, 'home page, first time');

    let afterOne;
    let tenth;
    let last;
    for (let n = 1; n <= CYCLES; n += 1) {
      const started = Date.now();
      await cycle(session);
      if (n === 1 || n === TENTH || n === CYCLES) {
        const tree = await settledOnHome(session, pid, `home page after cycle ${n} (${((Date.now() - started) / 1000).toFixed(0)} s a cycle)`);
        if (n === 1) afterOne = tree;
        if (n === TENTH) tenth = tree;
        last = tree;
      }
    }
    if (CYCLES > TENTH) {
      figure(`memory from cycle ${TENTH} to ${CYCLES} (PSS, all processes)`, {
        value: `${mb(total(last, 'pss'))} MB after ${CYCLES}`,
        floor: `${mb(total(tenth, 'pss'))} MB after ${TENTH}`,
        ratio: total(last, 'pss') / total(tenth, 'pss'),
        goal: '≤ 1.03',
      });
    }
    const ratio = (tree) => total(tree, 'pss') / total(first, 'pss');
    figure(`memory back on the home page after ${CYCLES} cycles (PSS, all processes)`, {
      value: `${mb(total(last, 'pss'))} MB after ${CYCLES}, ${mb(total(afterOne, 'pss'))} MB after 1 (${describeMemory(last)})`,
      floor: `${mb(total(first, 'pss'))} MB on the home page first (${describeMemory(first)})`,
      ratio: ratio(last),
      goal: '≤ 1.1 × the first home page',
    });

    const hourStarted = Date.now();
    const stuck = await compressedHour(session);
    const hour = await settledOnHome(
      session,
      pid,
      `home page after the compressed hour (${SEEKS} seeks, ${SEEKS / QUALITY_EVERY} quality changes, ${((Date.now() - hourStarted) / 1000).toFixed(0)} s; ` +
        `not playing again within ${STUCK_MS / 1000} s: ${stuck.length ? stuck.join(', ') : 'none'})`,
    );
    figure('memory after a compressed hour of seeks and quality changes (PSS, all processes)', {
      value: `${mb(total(hour, 'pss'))} MB (${describeMemory(hour)})`,
      floor: `${mb(total(last, 'pss'))} MB before it`,
      ratio: total(hour, 'pss') / total(last, 'pss'),
      goal: '≤ 1.03',
    });

    const idle = await cpuOver(pid, 30);
    console.log(`CPU, home page idle for 30 s: ${idle.text}`);
    figure('CPU, home page idle (% of one core, all processes)', { value: idle.text, goal: '≤ 0.3 %' });

    await session.executeScript('localStorage.setItem("translation_1", arguments[0]);', [TRANSLATION_720]);
    const started = await playFirstEpisode(session);
    if (started.quality !== 720) throw new Error(`the stream plays ${started.quality}p, not 720p`);
    await sleep(3000);
    playing = await cpuOver(pid, 60);
    const stream = await session.executeScript('return window.__velmoraPlayer.getState().stream.option.src;');
    console.log(`CPU, 720p playing for 60 s: ${playing.text}`);

    await pressKey(session, ' ');
    await waitUntil(() => session.executeScript('return document.querySelector(".video_container video").paused;'), { message: 'paused' });
    await sleep(3000);
    const paused = await cpuOver(pid, 30);
    console.log(`CPU, episode paused for 30 s: ${paused.text}`);
    figure('CPU, an episode paused (% of one core, all processes)', { value: paused.text, goal: '≤ 0.5 %' });
    playing.stream = stream;
  } finally {
    await app.close();
  }

  const bare = await bareCpu(desktop.display, playing.stream, 60);
  console.log(`CPU, bare_player playing ${playing.stream} for 60 s: ${bare.text}`);
  figure('CPU, 720p playing (% of one core, all processes)', {
    value: playing.text,
    floor: `${bare.text} bare player, same stream`,
    ratio: playing.total / bare.total,
    goal: '≤ 1.1',
  });
}

/** Only the playing figure, `rounds` times, the app and the floor in turn: each round's and the medians. */
async function playingRounds(desktop, service, rounds) {
  const apps = [];
  const floors = [];
  for (let round = 1; round <= rounds; round += 1) {
    const app = await launchApp({ display: desktop.display });
    let stream;
    try {
      const { session } = app;
      await signInWithSession(session, service, 'mira');
      await session.waitForElement('.page-index', { timeout: 15000 });
      await session.executeScript('localStorage.setItem("translation_1", arguments[0]);', [TRANSLATION_720]);
      const started = await playFirstEpisode(session);
      if (started.quality !== 720) throw new Error(`the stream plays ${started.quality}p, not 720p`);
      await sleep(3000);
      apps.push(await cpuOver(app.pid(), 60));
      stream = await session.executeScript('return window.__velmoraPlayer.getState().stream.option.src;');
    } finally {
      await app.close();
    }
    floors.push(await bareCpu(desktop.display, stream, 60));
    console.log(`round ${round}: app ${apps.at(-1).text}; bare player ${floors.at(-1).text}; ratio ${(apps.at(-1).total / floors.at(-1).total).toFixed(2)}`);
  }
  const app = median(apps.map((a) => a.total));
  const floor = median(floors.map((f) => f.total));
  figure(`CPU, 720p playing, median of ${rounds} rounds in turn (% of one core, all processes)`, {
    value: `${app.toFixed(2)} %`,
    floor: `${floor.toFixed(2)} % bare player, same stream`,
    ratio: app / floor,
    goal: '≤ 1.1',
  });
}

const desktop = await startDesktop({ windowManager: false });
const service = await startService();
try {
  if (PLAYING_ROUNDS > 0) await playingRounds(desktop, service, PLAYING_ROUNDS);
  else await measure(desktop, service);
} finally {
  await service.stop();
  await desktop.close();
}
