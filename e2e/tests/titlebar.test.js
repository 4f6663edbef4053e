import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { screenSize } from '../lib/display.js';
import { AppWindow } from '../lib/window.js';
import { titleBarButton, titleBarEmptyPoint, doublePress, waitForUi } from '../lib/ui.js';

// Window states only change under a window manager.
const desktop = useDesktop({ windowManager: true, service: true });

async function openWindow(app) {
  await waitForUi(app.session);
  const window = await AppWindow.find(desktop.display, app.pid());
  await window.waitFor(async (w) => (await w.wmState()) === 'Normal', 'shown');
  assert.equal(await window.isMaximized(), false, 'the window starts in its normal size');
  return window;
}

const fillsScreen = (g) => g.width === screenSize.width && g.height === screenSize.height;

desktop.test('"minimize" minimises the window', async (app) => {
  const window = await openWindow(app);
  // WebKitWebDriver acknowledges a click only once the page draws again, which
  // a minimised window does not: the click completes after the window is back.
  const click = (await titleBarButton(app.session, 'minimize')).click();
  click.catch(() => {});
  await window.waitFor((w) => w.isMinimized(), 'minimised');
  await window.activate();
  await window.waitFor(async (w) => !(await w.isMinimized()), 'shown again');
  await click;
});

desktop.test('"stop" maximises the window and a second press restores it', async (app) => {
  const window = await openWindow(app);
  const normal = await window.geometry();
  assert.ok(!fillsScreen(normal), `normal size ${JSON.stringify(normal)} is smaller than the screen`);

  await (await titleBarButton(app.session, 'stop')).click();
  await window.waitFor(async (w) => (await w.isMaximized()) && fillsScreen(await w.geometry()), 'maximised to the screen');

  await (await titleBarButton(app.session, 'stop')).click();
  await window.waitFor(async (w) => !(await w.isMaximized()), 'restored');
  const restored = await window.geometry();
  assert.deepEqual([restored.width, restored.height], [normal.width, normal.height]);
});

desktop.test('a double press on the title bar maximises and a second one restores', async (app) => {
  const window = await openWindow(app);
  const normal = await window.geometry();

  await doublePress(app.session, await titleBarEmptyPoint(app.session));
  await window.waitFor(async (w) => (await w.isMaximized()) && fillsScreen(await w.geometry()), 'maximised by a double press');

  await doublePress(app.session, await titleBarEmptyPoint(app.session));
  await window.waitFor(async (w) => !(await w.isMaximized()), 'restored by a second double press');
  const restored = await window.geometry();
  assert.deepEqual([restored.width, restored.height], [normal.width, normal.height]);
});

// The web view's own page coordinates of a title bar part.
async function centreOf(session, element) {
  const r = await element.getRect();
  return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };
}

desktop.test('dragging the title bar moves the window; dragging from a title bar button does not', async (app) => {
  const window = await openWindow(app);
  const by = { x: 120, y: 70 };

  const home = await centreOf(app.session, await titleBarButton(app.session, 'home'));
  const before = await window.contentOrigin();
  await window.dragWithMouse(home, by);
  // The button's click went to the page and the window stayed where it was.
  assert.deepEqual(await window.contentOrigin(), before, 'a drag that starts on a button leaves the window');

  await window.dragWithMouse(await titleBarEmptyPoint(app.session), by);
  // The window follows the pointer; motion before the window manager takes
  // over may be lost, so the window moves by most of the drag, never more.
  const follows = (moved, wanted) => moved >= wanted / 2 && moved <= wanted;
  await window.waitFor(async (w) => {
    const now = await w.contentOrigin();
    return follows(now.x - before.x, by.x) && follows(now.y - before.y, by.y);
  }, `moved by about ${JSON.stringify(by)} from ${JSON.stringify(before)}`);
});

desktop.test('"close" closes the window and the process exits with code 0', async (app) => {
  await openWindow(app);
  await (await titleBarButton(app.session, 'close')).click().catch(() => {
    // the session may end with the window before the click is acknowledged
  });
  assert.equal(await app.waitForExit(), 0);
});
