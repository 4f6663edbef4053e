import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { waitUntil } from '../lib/webdriver.js';
import { signIn, waitForUi, waitForIconFont, hoverNavigationBar } from '../lib/ui.js';

const desktop = useDesktop({ service: true });

// Records, in order, the store's page changes and what the screen showed:
// the page-switch spinner (the 77 px loader) and the target page.
const watchSwitch = `
  const target = arguments[0];
  const store = window.__velmoraStore;
  const seen = { pages: [], screens: [] };
  let page = store.getState().common.common.currentPage;
  seen.unsubscribe = store.subscribe(() => {
    const now = store.getState().common.common.currentPage;
    if (now !== page) seen.pages.push((page = now));
  });
  // A target page already on screen is marked so only a new one counts.
  const old = document.querySelector('.page-' + target);
  if (old) old.__before = true;
  const look = () => {
    const page = document.querySelector('.page-' + target);
    const spinner = [...document.querySelectorAll('.loader')].some((l) => l.style.width === '77px');
    const shown = page && !page.__before ? 'page' : spinner ? 'spinner' : 'other';
    if (seen.screens[seen.screens.length - 1] !== shown) seen.screens.push(shown);
  };
  seen.observer = new MutationObserver(look);
  seen.observer.observe(document.body, { childList: true, subtree: true, attributes: true });
  window.__switch = seen;`;

const finishWatch = `
  const seen = window.__switch;
  seen.unsubscribe();
  seen.observer.disconnect();
  return { pages: seen.pages, screens: seen.screens };`;

async function navigationButton(session, label) {
  const button = await session.executeScript(
    `return [...document.querySelectorAll('.navigation-button')]
       .find((b) => b.textContent.includes(arguments[0])) ?? null;`,
    [label],
  );
  assert.ok(button, `a navigation button labelled "${label}"`);
  return button;
}

desktop.test('the navigation bar switches pages through the loading spinner', async ({ session }) => {
  await waitForUi(session);
  await signIn(session);
  await session.waitForElement('.page-index');

  // "Главная" first: the page already shown is still switched and built anew.
  for (const [label, page] of [['Главная', 'index'], ['Поиск', 'search'], ['Библиотека', 'my'], ['Друзья', 'friends'], ['Главная', 'index']]) {
    await session.executeScript(watchSwitch, [page]);
    await hoverNavigationBar(session);
    const button = await navigationButton(session, label);
    await button.click();
    // Only a newly created page element ends the wait, also for the same page.
    await waitUntil(
      () => session.executeScript("const p = document.querySelector('.page-' + arguments[0]); return Boolean(p && !p.__before);", [page]),
      { message: `a new page "${page}"` },
    );
    const seen = await session.executeScript(finishWatch);
    assert.deepEqual(seen.pages, ['loading', page], `${label}: store pages`);
    assert.deepEqual(seen.screens.filter((s) => s !== 'other'), ['spinner', 'page'], `${label}: what the screen showed`);
    const active = await session.executeScript(
      `return [...document.querySelectorAll('.navigation-button.active')].map((b) => b.textContent);`,
    );
    assert.equal(active.length, 1, `${label}: one active button`);
    assert.ok(active[0].includes(label), `${label}: the active button is ${active[0]}`);
  }
});

// Each page button's box, rounded: its row (top, height) and its place across.
const buttonBoxes = (session) =>
  session.executeScript(
    "return [...document.querySelectorAll('.navigation-button')].map((b) => { const r = b.getBoundingClientRect(); return { label: b.textContent, x: r.x + 20, y: r.y + r.height / 2, top: Math.round(r.top), height: Math.round(r.height) }; });",
  );

// The boxes once two looks 300 ms apart agree: the bar may still be drawing its first frames.
async function settledBoxes(session) {
  let last = null;
  return waitUntil(
    async () => {
      const boxes = await buttonBoxes(session);
      const same = last !== null && JSON.stringify(boxes) === JSON.stringify(last);
      last = boxes;
      return same && boxes;
    },
    { interval: 300, message: 'the bar at rest' },
  );
}

const pointer = (session, actions) =>
  session.performActions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }]);

desktop.test('the bar keeps each button on its row as it widens, so a click where an icon was opens its page', async ({ session }) => {
  await waitForUi(session);
  await signIn(session);
  await session.waitForElement('.page-index');
  await waitForIconFont(session);
  const collapsed = await settledBoxes(session);
  await hoverNavigationBar(session);
  const widened = await buttonBoxes(session);
  assert.deepEqual(
    widened.map((b) => [b.top, b.height]),
    collapsed.map((b) => [b.top, b.height]),
    'the rows of the collapsed bar',
  );

  // As a person clicks: the pointer comes to the icon, the bar widens under it, the click lands.
  for (const [index, page] of [[2, 'my'], [1, 'index'], [3, 'friends'], [0, 'search']]) {
    const { x, y } = collapsed[index];
    await pointer(session, [{ type: 'pointerMove', origin: 'viewport', x: 600, y: 300, duration: 0 }]);
    await waitUntil(() => session.executeScript("return document.querySelector('.navigation').getBoundingClientRect().width === 50;"), {
      message: 'the bar to narrow again',
    });
    await pointer(session, [
      { type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0 },
      { type: 'pause', duration: 400 },
      { type: 'pointerDown', button: 0 },
      { type: 'pointerUp', button: 0 },
    ]);
    await waitUntil(async () => (await session.executeScript('return window.__velmoraStore.getState().common.common.currentPage;')) === page, {
      message: `the page "${page}" from its icon's place`,
    });
  }
});
