// What the tests do in the page, written once: call host commands, find the
// title bar's parts, put a user in the store, press where a person would.
import { waitUntil } from './webdriver.js';

// Resolves to { value } or { error } with the command's answer or refusal text.
export function invoke(session, command, args = {}) {
  return session.executeAsyncScript(
    `const [command, args, done] = arguments;
     window.__HOST_BRIDGE__.invoke(command, args).then(
       (value) => done({ value }),
       (error) => done({ error: typeof error === 'string' ? error : String(error?.message ?? error) }));`,
    [command, args],
  );
}

export function waitForUi(session, timeout = 20000) {
  return session.waitForElement('#root .titlebar', { timeout });
}

// Waits until the icon font has come: before it, an icon is its ligature's text, of another
// size, so boxes measured then are not the page's.
export function waitForIconFont(session, timeout = 20000) {
  return waitUntil(
    () =>
      session.executeScript(
        "return document.fonts.status === 'loaded' && [...document.fonts].some((f) => f.family.includes('Material Symbols') && f.status === 'loaded');",
      ),
    { timeout, message: 'the icon font loaded' },
  );
}

// The icons on the page drawn as their spelled-out names rather than as one icon (a name the
// icon font lacks): an icon is as wide as its font size, a word several times that.
export function iconsDrawnAsWords(session) {
  return session.executeScript(`
    return [...document.querySelectorAll('.material-symbols-rounded')]
      .filter((icon) => icon.getClientRects().length)
      .map((icon) => {
        const text = document.createRange();
        text.selectNodeContents(icon);
        return { name: icon.textContent.trim(), width: text.getBoundingClientRect().width, size: parseFloat(getComputedStyle(icon).fontSize) };
      })
      .filter(({ width, size }) => Math.abs(width - size) > size * 0.2)
      .map(({ name, width, size }) => name + ' (' + width.toFixed(0) + ' px wide at ' + size + ' px)');`);
}

// The title bar's button whose icon text is `icon` ("minimize", "stop", "close", "home").
export async function titleBarButton(session, icon) {
  const button = await session.executeScript(
    `const icon = arguments[0];
     const marks = [...document.querySelectorAll('.titlebar .material-symbols-rounded')];
     const mark = marks.find((m) => m.textContent.trim() === icon);
     return mark ? (mark.closest('button') ?? mark) : null;`,
    [icon],
  );
  if (!button) throw new Error(`the title bar has no button with icon "${icon}"`);
  return button;
}

// A viewport point where the title bar itself (not one of its children) is the
// element under the pointer: the part that moves the window.
export async function titleBarEmptyPoint(session) {
  const point = await session.executeScript(`
    const bar = document.querySelector('.titlebar');
    const r = bar.getBoundingClientRect();
    const y = Math.floor(r.top + r.height / 2);
    for (let x = Math.floor(r.left + r.width / 2); x < r.right - 1; x += 4) {
      if (document.elementFromPoint(x, y) === bar) return { x, y };
    }
    for (let x = Math.floor(r.left + 1); x < r.left + r.width / 2; x += 4) {
      if (document.elementFromPoint(x, y) === bar) return { x, y };
    }
    return null;`);
  if (!point) throw new Error('the title bar has no empty area to press on');
  return point;
}

// Two presses of the primary button at one viewport point: a double press.
export function doublePress(session, { x, y }) {
  const press = [
    { type: 'pointerDown', button: 0 },
    { type: 'pointerUp', button: 0 },
  ];
  return session.performActions([
    {
      type: 'pointer',
      id: 'mouse',
      parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerMove', origin: 'viewport', x, y, duration: 0 }, ...press, ...press],
    },
  ]);
}

// The store that automation runs expose; the shape is `state.common.common`.
export function storeState(session) {
  return session.executeScript('return window.__velmoraStore.getState().common.common;');
}

export async function signIn(session, user = { username: 'demo', level: 3 }) {
  await waitUntil(() => session.executeScript('return Boolean(window.__velmoraStore);'), {
    message: 'the UI to expose its store',
  });
  await session.executeScript(
    'window.__velmoraStore.dispatch({ type: "common/setUserInfo", payload: arguments[0] });',
    [user],
  );
  return session.waitForElement('.navigation .navigation-button');
}

// Signs in on the login screen as a person does: once the form has grown in, the user name
// and password typed into their fields, then "Войти"; resolves on the home page.
export async function signInWithPassword(session, username, password) {
  await session.waitForElement('.auth_container .auth_container_2', { timeout: 20000 });
  await waitUntil(
    () => session.executeScript("return getComputedStyle(document.querySelector('.auth_container_2')).opacity === '1';"),
    { timeout: 10000, message: 'the login form to grow in' },
  );
  for (const [css, text] of [
    ['input[name="username"]', username],
    ['input[name="password"]', password],
  ]) {
    await (await session.findElement(css)).sendKeys(text);
  }
  await (await session.findElement('.auth-enter-button')).click();
  await session.waitForElement('.page.fs .page-index', { timeout: 20000 });
}

// Moves the pointer onto the navigation bar, as a person does before choosing
// a page: the bar widens and shows its labels. Resolves once the layout has
// settled, so that clicks land where the buttons are drawn.
export async function hoverNavigationBar(session) {
  const bar = await session.findElement('.navigation');
  await session.performActions([
    {
      type: 'pointer',
      id: 'mouse',
      parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerMove', origin: bar, x: 0, y: 0, duration: 0 }],
    },
  ]);
  await waitUntil(
    () => session.executeScript("return document.querySelectorAll('.navigation-button-label.hover').length > 0;"),
    { message: 'the navigation labels to show on hover' },
  );
  let last = '';
  await waitUntil(
    async () => {
      const now = JSON.stringify(await session.executeScript(
        "return [...document.querySelectorAll('.navigation-button')].map((b) => { const r = b.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });",
      ));
      const settled = now === last;
      last = now;
      return settled;
    },
    { interval: 150, message: 'the navigation bar to settle' },
  );
}
