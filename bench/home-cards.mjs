// Home page: time from the end of the page switch (the store's page becomes "index")
// to the frame that draws every card of the four lists, median of 10, in the real app
// against the stand-in service, window 1024 px wide (6 cards a list).
//   A. revisit: the store still holds the lists (the usual return to the home page);
//   B. cache files only: the store's lists emptied and the service held back, so the
//      cards come from home_0..3.json through the host's JSON store.
//
//   node bench/home-cards.mjs
import { startDesktop } from '../e2e/lib/display.js';
import { launchApp } from '../e2e/lib/app.js';
import { startService } from '../e2e/lib/service.js';
import { signInWithSession, waitForHomeCards } from '../e2e/tests/support/catalogueSession.js';
import { figure, median } from './figures.mjs';

const RUNS = 10;
const CARDS = 24;
const HEADINGS = ['Сейчас смотрят', 'Доступно в 4К', 'Онгоинги', 'Лучшее'];

// One switch to the home page, timed in the page. Before switching it leaves the home
// page (so the lists' old cards are gone) and, for B, empties the store's lists.
const timeOneSwitch = `
  const [emptyLists, headings, cards, done] = arguments;
  const store = window.__velmoraStore;
  const page = () => store.getState().common.common.currentPage;
  const count = () => document.querySelectorAll('.page-index .index-block-content-element').length;
  const afterPaint = () => new Promise((r) => requestAnimationFrame(() => { const c = new MessageChannel(); c.port1.onmessage = r; c.port2.postMessage(0); }));
  (async () => {
    store.dispatch({ type: 'common/setPage2', payload: 'search' });
    while (document.querySelector('.page-index')) await new Promise((r) => setTimeout(r, 10));
    if (emptyLists) for (const title of headings) store.dispatch({ type: 'common/addHomeBlock', payload: { title, animes: [] } });
    await afterPaint();
    let switched = null;
    const unsubscribe = store.subscribe(() => {
      if (switched === null && page() === 'index') switched = performance.now();
    });
    // Mutation callbacks run right after React commits, without the clamping of polling timers.
    const inDom = await new Promise((resolve) => {
      const check = () => {
        if (switched === null || count() < cards) return;
        observer.disconnect();
        resolve(performance.now());
      };
      const observer = new MutationObserver(check);
      observer.observe(document.body, { childList: true, subtree: true });
      store.dispatch({ type: 'common/setPage', payload: 'index' });
    });
    await afterPaint();
    unsubscribe();
    return { dom: inDom - switched, drawn: performance.now() - switched };
  })().then(done, (e) => done({ error: String(e) }));`;

// The same wait for a drawn frame with nothing changed: what frame scheduling alone costs.
const timeIdleFrame = `
  const done = arguments[0];
  const afterPaint = () => new Promise((r) => requestAnimationFrame(() => { const c = new MessageChannel(); c.port1.onmessage = r; c.port2.postMessage(0); }));
  (async () => {
    await afterPaint();
    const t = performance.now();
    await afterPaint();
    return performance.now() - t;
  })().then(done, (e) => done({ error: String(e) }));`;


const desktop = await startDesktop({ windowManager: false });
const service = await startService();
const app = await launchApp({ display: desktop.display });
try {
  const { session } = app;
  await session.setTimeouts({ script: 60000 });
  await signInWithSession(session, service);
  await waitForHomeCards(session, 6, { busy: false, timeout: 30000 }); // warms caches and the store
  const idle = [];
  for (let i = 0; i < RUNS; i += 1) idle.push(await session.executeAsyncScript(timeIdleFrame));
  console.log(`a drawn frame with nothing changed: median ${median(idle).toFixed(1)} ms (runs: ${idle.map((t) => t.toFixed(1)).join(', ')})`);

  for (const [label, emptyLists] of [['A. revisit, lists in the store', false], ['B. from the cache files, service held back', true]]) {
    if (emptyLists) await service.flip('delay:/api/anime/filter', 60000);
    await session.executeAsyncScript(timeOneSwitch, [emptyLists, HEADINGS, CARDS]); // one unmeasured round
    const runs = [];
    for (let i = 0; i < RUNS; i += 1) {
      const r = await session.executeAsyncScript(timeOneSwitch, [emptyLists, HEADINGS, CARDS]);
      if (r.error) throw new Error(r.error);
      runs.push(r);
    }
    console.log(
      `${label}: ${CARDS} cards in the DOM median ${median(runs.map((r) => r.dom)).toFixed(1)} ms; ` +
        `drawn median ${median(runs.map((r) => r.drawn)).toFixed(1)} ms ` +
        `(runs: ${runs.map((r) => r.drawn.toFixed(1)).join(', ')})`,
    );
    figure(`home page switch to ${CARDS} cards drawn, ${label.slice(3)}`, {
      value: `${median(runs.map((r) => r.drawn)).toFixed(1)} ms (in the DOM after ${median(runs.map((r) => r.dom)).toFixed(1)} ms)`,
      floor: `${median(idle).toFixed(1)} ms a frame with nothing changed`,
    });
  }
} finally {
  await app.close();
  await service.stop();
  await desktop.close();
}
