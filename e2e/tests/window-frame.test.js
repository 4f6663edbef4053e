// The undecorated window's frame as a person uses it with the mouse: edges and corners resize
// it, the title bar moves it, buttons near the edges stay buttons.
import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { largeScreenSize } from '../lib/display.js';
import { AppWindow } from '../lib/window.js';
import { storeState, titleBarButton, titleBarEmptyPoint, waitForUi } from '../lib/ui.js';
import { waitUntil } from '../lib/webdriver.js';

// Room around the window to grow and move it in.
const desktop = useDesktop({ windowManager: true, screen: largeScreenSize });

async function openWindow(app) {
  await waitForUi(app.session);
  const window = await AppWindow.find(desktop.display, app.pid());
  await window.waitFor(async (w) => (await w.wmState()) === 'Normal', 'shown');
  return window;
}

// Counts the primary presses that reach the page from now on.
const countPagePresses = (session) =>
  session.executeScript(
    "window.__pagePresses = 0; addEventListener('mousedown', () => { window.__pagePresses += 1; }, true);",
  );
const pagePresses = (session) => session.executeScript('return window.__pagePresses;');

// Waits until the window stays where it is between two looks.
async function settled(window) {
  let last = '';
  await window.waitFor(async (w) => {
    const now = JSON.stringify(await w.contentOrigin());
    const still = now === last;
    last = now;
    return still;
  }, 'to come to rest');
}

const middleOf = (size) => ({ x: Math.round(size.width / 2), y: Math.round(size.height / 2) });

// Waits until the window's content has `size` and its top-left corner `origin`.
async function settlesAt(window, size, origin, what) {
  let last;
  await window
    .waitFor(async (w) => {
      last = { ...(await w.contentSize()), ...(await w.contentOrigin()) };
      return last.width === size.width && last.height === size.height && last.x === origin.x && last.y === origin.y;
    }, what, 5000)
    .catch(() => {
      throw new Error(`${what}: the window is ${JSON.stringify(last)}, not ${JSON.stringify({ ...size, ...origin })}`);
    });
}

desktop.test('the title bar moves the window, then its edges and corner resize it by the dragged amount, never below 1024 × 650', async (app) => {
  const window = await openWindow(app);
  const start = await window.contentSize();
  assert.deepEqual(start, { width: 1024, height: 650 });

  // Away from the screen's corner first, so that every edge has room to go.
  const before = await window.contentOrigin();
  await window.dragWithMouse(await titleBarEmptyPoint(app.session), { x: 300, y: 200 });
  await window.waitFor(async (w) => {
    const now = await w.contentOrigin();
    return now.x - before.x >= 150 && now.y - before.y >= 100;
  }, 'moved by the title bar');
  await settled(window);

  await countPagePresses(app.session);
  // Each drag: where it starts in the window of size s, by how much, and the window it leaves
  // from the one it found (size and origin o).
  const drags = [
    { what: 'right edge', at: (s) => ({ x: s.width - 2, y: middleOf(s).y }), by: { x: 120, y: 0 },
      then: (s, o) => ({ width: s.width + 120, height: s.height, ...o }) },
    { what: 'bottom edge', at: (s) => ({ x: middleOf(s).x, y: s.height - 2 }), by: { x: 0, y: 70 },
      then: (s, o) => ({ width: s.width, height: s.height + 70, ...o }) },
    { what: 'left edge', at: (s) => ({ x: 1, y: middleOf(s).y }), by: { x: -90, y: 0 },
      then: (s, o) => ({ width: s.width + 90, height: s.height, x: o.x - 90, y: o.y }) },
    { what: 'bottom-right corner', at: (s) => ({ x: s.width - 6, y: s.height - 6 }), by: { x: 60, y: 40 },
      then: (s, o) => ({ width: s.width + 60, height: s.height + 40, ...o }) },
    // Past the minimum: the window stops at 1024 px wide, its right edge where it was.
    { what: 'left edge inwards', at: (s) => ({ x: 2, y: middleOf(s).y }), by: { x: 400, y: 0 },
      then: (s, o) => ({ width: 1024, height: s.height, x: o.x + s.width - 1024, y: o.y }) },
    { what: 'bottom edge upwards', at: (s) => ({ x: middleOf(s).x, y: s.height - 1 }), by: { x: 0, y: -300 },
      then: (s, o) => ({ width: s.width, height: 650, ...o }) },
  ];
  for (const drag of drags) {
    const size = await window.contentSize();
    const origin = await window.contentOrigin();
    await window.dragWithMouse(drag.at(size), drag.by);
    const { width, height, x, y } = drag.then(size, origin);
    await settlesAt(window, { width, height }, { x, y }, drag.what);
  }
  assert.equal(await pagePresses(app.session), 0, 'no press on an edge reached the page');
});

desktop.test('buttons beside the edges still press, and a maximised window has no edges to drag', async (app) => {
  const window = await openWindow(app);
  await countPagePresses(app.session);
  const size = await window.contentSize();

  // The title bar's home button begins 10 px from the left edge: pressed 12 px from it.
  await app.session.executeScript('window.__velmoraStore.dispatch({ type: "common/setPage", payload: "search" });');
  await waitUntil(async () => (await storeState(app.session)).currentPageLoading === 'search', {
    message: 'a switch to the search page',
  });
  await window.clickWithMouse({ x: 12, y: 14 });
  await waitUntil(async () => (await storeState(app.session)).currentPageLoading === 'index', {
    message: 'the home button pressed beside the left edge',
  });
  assert.equal(await pagePresses(app.session), 1);

  await (await titleBarButton(app.session, 'stop')).click();
  await window.waitFor((w) => w.isMaximized(), 'maximised');
  const maximised = await window.contentSize();
  assert.ok(maximised.width > size.width, `maximised to ${JSON.stringify(maximised)}`);
  const pressesBefore = await pagePresses(app.session);
  await window.dragWithMouse({ x: maximised.width - 2, y: middleOf(maximised).y }, { x: -200, y: 0 });
  assert.equal(await pagePresses(app.session), pressesBefore + 1, 'the press at the screen edge went to the page');
  assert.deepEqual(await window.contentSize(), maximised);
  assert.equal(await window.isMaximized(), true);
  await (await titleBarButton(app.session, 'stop')).click();
  await window.waitFor(async (w) => !(await w.isMaximized()), 'restored');

  // The close button ends 10 px from the right edge: pressed 12 px from it, the app ends.
  await window.waitFor(async (w) => (await w.contentSize()).width === size.width, 'back to its size');
  await window.clickWithMouse({ x: size.width - 12, y: 14 });
  assert.equal(await app.waitForExit(), 0);
});
