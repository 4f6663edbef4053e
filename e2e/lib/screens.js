// Screenshots that are kept whatever the outcome (e2e/artifacts/screens/), and what the
// screenshot tests read of the page: boxes and computed styles.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { artifactsDir } from './paths.js';
import { waitUntil } from './webdriver.js';

export const screensDir = join(artifactsDir, 'screens');

/** Width and height of a PNG image, from its header. */
export function pngSize(png) {
  if (png.subarray(1, 4).toString() !== 'PNG') throw new Error('not a PNG image');
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20) };
}

/** Saves the page (or `element`'s box) as screens/<name>.png; resolves with the image size. */
export async function saveScreen(session, name, { element = null } = {}) {
  const png = element ? await element.screenshot() : await session.screenshot();
  mkdirSync(screensDir, { recursive: true });
  writeFileSync(join(screensDir, `${name}.png`), png);
  return pngSize(png);
}

/**
 * Box and computed style properties of the first element matching `css` (in `frame`'s
 * document when given, a CSS selector of an iframe in the page). Null when nothing matches.
 */
export function measure(session, css, props = [], { frame = null } = {}) {
  return session.executeScript(
    `const [css, props, frame] = arguments;
     const doc = frame ? document.querySelector(frame).contentDocument : document;
     const el = doc.querySelector(css);
     if (!el) return null;
     const r = el.getBoundingClientRect();
     const style = doc.defaultView.getComputedStyle(el);
     return {
       left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
       style: Object.fromEntries(props.map((p) => [p, style.getPropertyValue(p)])),
     };`,
    [css, props, frame],
  );
}

/** Waits until the box of `css` stops changing (transitions over); resolves with the last measure. */
export async function settled(session, css, props = [], options = {}) {
  let last = '';
  return waitUntil(
    async () => {
      const now = await measure(session, css, props, options);
      const text = JSON.stringify(now);
      const same = now !== null && text === last;
      last = text;
      return same && now;
    },
    { interval: 200, timeout: options.timeout ?? 10000, message: `"${css}" to settle` },
  );
}

/** Asserts `actual` is within `tolerance` of `expected`. */
export function near(actual, expected, tolerance = 0.75) {
  return Math.abs(actual - expected) <= tolerance;
}

// A second copy of the UI in a frame of the given size over the page: the window cannot be made
// narrower than its start size, and media conditions follow the frame's own width. The copy uses
// the page's host bridge and cookies, so it is signed in as the page is. The page's policy runs
// no inline script, so the frame gets these from the page before its entry script is added.
export async function openNarrowFrame(session, { width, height }) {
  await session.executeAsyncScript(
    `const [width, height, done] = arguments;
     const styles = [...document.querySelectorAll('link[rel=stylesheet]')]
       .map((l) => '<link rel="stylesheet" crossorigin href="' + l.href + '">').join('');
     const entry = document.querySelector('script[type=module][src]').src;
     const frame = document.createElement('iframe');
     frame.id = 'narrow-frame';
     frame.style.cssText = 'position:fixed;left:0;top:0;border:0;z-index:2147483647;background:#191919;'
       + 'width:' + width + 'px;height:' + height + 'px';
     frame.srcdoc = '<!doctype html><html lang="en"><head><meta charset="UTF-8">'
       + '<meta name="viewport" content="width=device-width, initial-scale=1.0">'
       + styles + '</head><body><div id="root"></div></body></html>';
     frame.addEventListener('load', () => {
       const w = frame.contentWindow;
       w.__HOST_AUTOMATION__ = true;
       w.__HOST_BRIDGE__ = window.__HOST_BRIDGE__;
       Object.defineProperty(w.document, 'cookie', { configurable: true,
         get: () => document.cookie, set: (v) => { document.cookie = v; } });
       const script = w.document.createElement('script');
       script.type = 'module';
       script.crossOrigin = '';
       script.src = entry;
       w.document.body.append(script);
       done();
     }, { once: true });
     document.body.append(frame);`,
    [width, height],
  );
  await waitUntil(
    () => session.executeScript("const f = document.querySelector('#narrow-frame'); return Boolean(f?.contentWindow?.__velmoraStore);"),
    { timeout: 20000, message: 'the UI in the narrow frame' },
  );
  return session.findElement('#narrow-frame');
}

/** Runs `script` (a function body) in the narrow frame's window, with `arguments` passed on. */
export async function inFrame(session, script, args = []) {
  await session.switchToFrame(await session.findElement('#narrow-frame'));
  try {
    return await session.executeScript(script, args);
  } finally {
    await session.switchToParentFrame();
  }
}
