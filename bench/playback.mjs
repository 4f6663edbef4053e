// Playback figures in the real app against the stand-in service on loopback:
//   1. a click on "Смотреть" on the title page to the video's first "playing" event,
//      median of 10 (the first run also loads the player's hls.js chunk);
//   2. the memory of all the app's processes (the host and WebKit's helpers, by PSS) on the
//      home page after sign-in (settled for 10 s), and while the 720p stream plays for a
//      minute, sampled every 5 s. Goals: 200 MB after home, 250 MB playing.
//
//   node bench/playback.mjs
import { readFileSync, readdirSync } from 'node:fs';
import { startDesktop } from '../e2e/lib/display.js';
import { launchApp } from '../e2e/lib/app.js';
import { startService } from '../e2e/lib/service.js';
import { openTitleById, signInWithSession, dispatch } from '../e2e/tests/support/catalogueSession.js';
import { waitForPlayback } from '../e2e/tests/support/player.js';
import { figure } from './figures.mjs';

const RUNS = 10;
const TITLE = 2; // a title the Premium user has not watched: its button reads "Смотреть"
const TRANSLATION_720 = 'Лис & Ко #2 + друзья'; // title 1, episode 1: one upload, 720p

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return (s[(s.length - 1) >> 1] + s[s.length >> 1]) / 2;
};
const mb = (kb) => (kb / 1024).toFixed(0);
const byProcess = (tree) =>
  tree
    .filter((p) => p.pss > 0)
    .map((p) => `${p.name} ${mb(p.pss)}`)
    .join(', ');

// Click to the first "playing" of the page's video, timed in the page.
const timeClickToPlaying = `
  const done = arguments[0];
  const button = document.querySelector('.watch_button');
  if (!button || button.textContent !== 'Смотреть') return done({ error: 'no "Смотреть" button: ' + (button && button.textContent) });
  // "playing" does not bubble, but the document sees it on its way down.
  const started = performance.now();
  document.addEventListener('playing', () => done({ ms: performance.now() - started }), { capture: true, once: true });
  button.click();`;

// The processes of the app's run: the host and every process below it, with their PSS.
function processTree(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const all = [];
  const walk = (pid) => {
    all.push(pid);
    for (const child of children.get(pid) ?? []) walk(child);
  };
  walk(root);
  return all.map((pid) => {
    try {
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      const pss = Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0);
      return { pid, name, pss };
    } catch {
      return { pid, name: '?', pss: 0 };
    }
  });
}

const desktop = await startDesktop({ windowManager: false });
const service = await startService();
const app = await launchApp({ display: desktop.display });
try {
  const { session } = app;
  await session.setTimeouts({ script: 60000 });
  await signInWithSession(session, service, 'mira');
  await session.waitForElement('.page-index', { timeout: 15000 });
  await new Promise((r) => setTimeout(r, 10000));
  const home = processTree(app.pid());
  const homeTotal = home.reduce((sum, p) => sum + p.pss, 0);
  console.log(`home page after sign-in: all processes PSS ${mb(homeTotal)} MB (${byProcess(home)})`);
  figure('memory after the home page (PSS, all processes)', {
    value: `${mb(homeTotal)} MB`,
    floor: `by process: ${byProcess(home)}`,
    goal: '≤ 200 MB',
  });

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
    goal: '≤ 1.5 s',
  });
  console.log(`click on "Смотреть" to the first "playing": median ${median(runs).toFixed(0)} ms ` +
    `(runs: ${runs.map((t) => t.toFixed(0)).join(', ')}; the first loads the player's chunk)`);

  // A fresh visit whose first stream is 720p: title 1 in the translation whose only option
  // that is (chosen for the title as a person does in the translation list).
  await dispatch(session, 'common/setPage', 'index');
  await session.waitForElement('.page-index', { timeout: 15000 });
  await session.executeScript('localStorage.setItem("translation_1", arguments[0]);', [TRANSLATION_720]);
  await openTitleById(session, 1);
  await (await session.waitForElement('.immersive-list-anime-page-episodes-episode', { timeout: 15000 })).click();
  const first = await waitForPlayback(session, { past: 1 });
  if (first.quality !== 720) throw new Error(`the first stream is ${first.quality}p, not 720p`);
  const samples = [];
  for (let s = 0; s <= 60; s += 5) {
    const tree = processTree(app.pid());
    samples.push({ s, total: tree.reduce((sum, p) => sum + p.pss, 0), tree });
    if (s < 60) await new Promise((r) => setTimeout(r, 5000));
  }
  const playing = await session.executeScript('return document.querySelector("video").currentTime;');
  const peak = samples.reduce((a, b) => (b.total > a.total ? b : a));
  const last = samples.at(-1);
  console.log(`720p for a minute (video at ${playing.toFixed(0)} s): all processes PSS peak ${mb(peak.total)} MB ` +
    `(at ${peak.s} s), last ${mb(last.total)} MB; ` +
    `by process at the peak: ${byProcess(peak.tree)}`);
  figure('memory playing 720p for a minute (PSS, all processes)', {
    value: `peak ${mb(peak.total)} MB, last ${mb(last.total)} MB`,
    floor: `by process at the peak: ${byProcess(peak.tree)}`,
    goal: '≤ 250 MB',
  });
} finally {
  await app.close();
  await service.stop();
  await desktop.close();
}
