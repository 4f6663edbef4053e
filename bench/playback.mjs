// Playback figures in the real app against the stand-in service on loopback, each part in
// a fresh run of the app:
//   1. a click on "Смотреть" on the title page to the video's first "playing" event,
//      median of 10, and the run's first visit on its own;
//   2. the memory of all the app's processes (the host and WebKit's helpers, by PSS) on the
//      home page after sign-in (settled for 10 s), and while the 720p stream plays for a
//      minute (the run's first episode), sampled every 5 s, with the frames dropped
//      meanwhile; then, once the app has ended, the floors: a bare view (bench/bare_page)
//      with the same engine settings on a page of the home page's pictures and the icon
//      font, and one (bench/bare_player) playing the same stream with the same hls.js and
//      its settings, sampled the same way. Goals: 200 MB after home; playing, 1.05 × the
//      floor.
//
//   node bench/playback.mjs
//   (BENCH_BARE_PLAYER, BENCH_BARE_PAGE: another build's floor programs, to measure that
//   build's executable, given by VELMORA_BIN, beside its own floors)
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { startDesktop } from '../e2e/lib/display.js';
import { launchApp, makeRunDir, removeRunDir } from '../e2e/lib/app.js';
import { startService } from '../e2e/lib/service.js';
import { openTitleById, signInWithSession, dispatch } from '../e2e/tests/support/catalogueSession.js';
import { waitForPlayback } from '../e2e/tests/support/player.js';
import { deploymentPath } from '../e2e/lib/paths.js';
import { loadDeployment } from '../service/src/config.js';
import { withIconNames } from '../ui/build/iconFontLink.js';
import { ICON_NAMES } from '../ui/src/shared/iconNames.js';
import { figure, median } from './figures.mjs';
import { byProcess, mb, processTree, sampleWhilePlaying } from './memory.mjs';

const root = resolve(import.meta.dirname, '..');

const RUNS = 10;
const TITLE = 2; // a title the Premium user has not watched: its button reads "Смотреть"
const TRANSLATION_720 = 'Лис & Ко #2 + друзья'; // title 1, episode 1: one upload, 720p

// Click to the first "playing" of the page's video, timed in the page.
const timeClickToPlaying = `
  const done = arguments[0];
  const button = document.querySelector('.watch_button');
  if (!button || button.textContent !== 'Смотреть') return done({ error: 'no "Смотреть" button: ' + (button && button.textContent) });
  // "playing" does not bubble, but the document sees it on its way down.
  const started = performance.now();
  document.addEventListener('playing', () => done({ ms: performance.now() - started }), { capture: true, once: true });
  button.click();`;

// The floor: a bare view with the app's engine settings playing the same stream with the
// app's hls.js chunk and engine settings for the same minute, sampled the same way.
async function bareFloor(display, folders, stream) {
  const child = spawn(
    process.env.BENCH_BARE_PLAYER ?? join(root, 'build/bench/bare_player'),
    [join(root, 'build/dist'), join(root, 'ui/src/player/engine/hlsConfig.js'), stream, '65'],
    { env: { ...process.env, ...folders, DISPLAY: display, NO_AT_BRIDGE: '1' }, stdio: ['ignore', 'pipe', 'inherit'] },
  );
  const lines = [];
  const waiters = [];
  createInterface({ input: child.stdout }).on('line', (line) => {
    const report = JSON.parse(line);
    lines.push(report);
    for (const w of waiters.splice(0)) w();
  });
  const next = async (key) => {
    for (;;) {
      const found = lines.find((l) => l[key] || l.error);
      if (found?.error) throw new Error(`bare_player: ${found.error}`);
      if (found) return found;
      await new Promise((resolve, reject) => {
        waiters.push(resolve);
        child.once('exit', () => reject(new Error(`bare_player ended before "${key}"`)));
      });
    }
  };
  try {
    const playing = await next('playing');
    if (playing.height !== 720) throw new Error(`the floor plays ${playing.height} lines, not 720`);
    const memory = await sampleWhilePlaying(child.pid);
    return { ...memory, played: await next('done') };
  } finally {
    child.kill();
  }
}

// What the engine alone takes for what the home page shows: its pictures, as cards of its
// size in three columns, and a few icons of the icon font (asked for as the app asks, its
// own icons alone), in a bare view with the app's engine settings, settled as long as the
// app's page is.
function homeLikePage(pictures) {
  const cards = pictures.map((url) => `<div class="card" style="background-image:url('${url}')"></div><p>Название</p>`);
  return `<!doctype html><meta charset="utf-8">
<link rel="stylesheet" href="${withIconNames(loadDeployment(deploymentPath()).ICON_FONT_STYLESHEET_URL, ICON_NAMES)}">
<style>body { background: #191919; color: #fff } main { display: grid; grid-template-columns: repeat(3, 1fr); gap: 16px }
.card { aspect-ratio: 16 / 9; background-size: cover; border-radius: 24px }</style>
<span class="material-symbols-rounded">home</span><span class="material-symbols-rounded">search</span>
<main>${cards.join('')}</main>`;
}

async function barePage(display, html) {
  const run = makeRunDir();
  const file = join(run.dir, 'page.html');
  writeFileSync(file, html);
  const child = spawn(process.env.BENCH_BARE_PAGE ?? join(root, 'build/bench/bare_page'), [`file://${file}`], {
    env: { ...process.env, ...run.folders, DISPLAY: display, NO_AT_BRIDGE: '1' },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  try {
    await new Promise((r) => setTimeout(r, 10000));
    const tree = processTree(child.pid);
    return { total: tree.reduce((sum, p) => sum + p.pss, 0), tree };
  } finally {
    if (child.exitCode === null) {
      const ended = new Promise((r) => child.once('exit', r));
      child.kill();
      await ended;
    }
    removeRunDir(run.dir);
  }
}

// Memory: a fresh run signed in, settled on the home page, then its first episode in
// 720p for a minute; then, once the app has ended, the floor in the same display. PSS
// shares a library's pages among the processes that map it, so the floor is measured
// alone, as the app is: beside the app's processes it read 80-90 MB low.
async function measureMemory(desktop, service) {
  const app = await launchApp({ display: desktop.display });
  let playing;
  let homeFloor;
  try {
    const { session } = app;
    await session.setTimeouts({ script: 60000 });
    await signInWithSession(session, service, 'mira');
    await session.waitForElement('.page-index', { timeout: 15000 });
    await new Promise((r) => setTimeout(r, 10000));
    const home = processTree(app.pid());
    const homeTotal = home.reduce((sum, p) => sum + p.pss, 0);
    console.log(`home page after sign-in: all processes PSS ${mb(homeTotal)} MB (${byProcess(home)})`);
    const pictures = await session.executeScript(`
      return [...document.querySelectorAll('.index-block-content-element-image-img')]
        .map((card) => /url\\("(.*)"\\)/.exec(card.style.backgroundImage)?.[1]).filter(Boolean);`);
    homeFloor = { pictures, total: homeTotal, tree: home };

    // Title 1 in the translation whose only option is 720p (chosen for the title as a
    // person does in the translation list).
    await session.executeScript('localStorage.setItem("translation_1", arguments[0]);', [TRANSLATION_720]);
    await openTitleById(session, 1);
    await (await session.waitForElement('.immersive-list-anime-page-episodes-episode', { timeout: 15000 })).click();
    const first = await waitForPlayback(session, { past: 1 });
    if (first.quality !== 720) throw new Error(`the first stream is ${first.quality}p, not 720p`);
    const { peak, last } = await sampleWhilePlaying(app.pid());
    const played = await session.executeScript(`
      const video = document.querySelector("video");
      const q = video.getVideoPlaybackQuality();
      return { position: video.currentTime, frames: q.totalVideoFrames, dropped: q.droppedVideoFrames };`);
    const stream = await session.executeScript('return window.__velmoraPlayer.getState().stream.option.src;');
    console.log(`720p for a minute (video at ${played.position.toFixed(0)} s, ${frames(played)}): all processes PSS ` +
      `peak ${mb(peak.total)} MB (at ${peak.s} s), last ${mb(last.total)} MB; by process at the peak: ${byProcess(peak.tree)}`);
    playing = { peak, last, played, stream };
  } finally {
    await app.close();
  }

  const page = await barePage(desktop.display, homeLikePage(homeFloor.pictures));
  console.log(`bare view on a page of the home page's ${homeFloor.pictures.length} pictures and the icon font: ` +
    `PSS ${mb(page.total)} MB (${byProcess(page.tree)})`);
  figure('memory after the home page (PSS, all processes)', {
    value: `${mb(homeFloor.total)} MB (${byProcess(homeFloor.tree)})`,
    floor: `${mb(page.total)} MB bare view on its pictures and icon font (${byProcess(page.tree)})`,
    ratio: homeFloor.total / page.total,
    goal: '≤ 200 MB',
  });

  const { peak, last, played, stream } = playing;
  const floorRun = makeRunDir();
  const bare = await bareFloor(desktop.display, floorRun.folders, stream).finally(() => removeRunDir(floorRun.dir));
  console.log(`bare view playing ${stream} (video at ${bare.played.position.toFixed(0)} s, ${frames(bare.played)}): ` +
    `PSS peak ${mb(bare.peak.total)} MB (at ${bare.peak.s} s), last ${mb(bare.last.total)} MB; ` +
    `by process at the peak: ${byProcess(bare.peak.tree)}`);
  figure('memory playing 720p for a minute (PSS, all processes)', {
    value: `peak ${mb(peak.total)} MB, last ${mb(last.total)} MB (${byProcess(peak.tree)}); ${frames(played)}`,
    floor: `peak ${mb(bare.peak.total)} MB, last ${mb(bare.last.total)} MB bare view (${byProcess(bare.peak.tree)}); ${frames(bare.played)}`,
    ratio: peak.total / bare.peak.total,
    goal: '≤ 1.05',
  });
}

// Click to "playing": another fresh run, whose first visit is the first of the run.
async function measureClicks(desktop, service) {
  const app = await launchApp({ display: desktop.display });
  try {
    const { session } = app;
    await session.setTimeouts({ script: 60000 });
    await signInWithSession(session, service, 'mira');
    await session.waitForElement('.page-index', { timeout: 15000 });
    const runs = [];
    for (let i = 0; i < RUNS; i += 1) {
      await openTitleById(session, TITLE);
      await session.waitForElement('.watch_button', { timeout: 15000 });
      const r = await session.executeAsyncScript(timeClickToPlaying);
      if (r.error) throw new Error(r.error);
      runs.push(r.ms);
      await dispatch(session, 'common/setPage', 'index');
      await session.waitForElement('.page-index', { timeout: 15000 });
    }
    figure('click on "Смотреть" to the first "playing"', {
      value: `${median(runs).toFixed(0)} ms (first visit ${runs[0].toFixed(0)} ms)`,
      floor: '500 ms page switch included',
      goal: '≤ 1.5 s, the first visit too',
    });
    console.log(`click on "Смотреть" to the first "playing": median ${median(runs).toFixed(0)} ms ` +
      `(runs: ${runs.map((t) => t.toFixed(0)).join(', ')}; the first is the run's first visit)`);
  } finally {
    await app.close();
  }
}

const frames = (p) => `${p.dropped} of ${p.frames} frames dropped`;
const desktop = await startDesktop({ windowManager: false });
const service = await startService();
try {
  await measureMemory(desktop, service);
  await measureClicks(desktop, service);
} finally {
  await service.stop();
  await desktop.close();
}
