// A private X server for one test file, optionally with a window manager:
// maximise, minimise and full screen only take effect under one.
import { start, stop, run } from './processes.js';
import { waitUntil } from './webdriver.js';

export const screenSize = { width: 1280, height: 800 };
// Room for the 1024 × 650 window at a scale factor of 2.
export const largeScreenSize = { width: 2304, height: 1536 };

// Xvfb picks a free display itself and writes its number to the given fd.
export async function startXvfb({ timeout = 15000, screen = screenSize } = {}) {
  const proc = start(
    'Xvfb',
    ['-displayfd', '3', '-screen', '0', `${screen.width}x${screen.height}x24`, '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] },
  );
  let announced = '';
  const display = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`Xvfb announced no display within ${timeout} ms: ${proc.output}`)), timeout);
    proc.child.stdio[3].on('data', (chunk) => {
      announced += chunk;
      const m = /^(\d+)\n/.exec(announced);
      if (m) {
        clearTimeout(timer);
        resolve(`:${m[1]}`);
      }
    });
    proc.exited.then(({ code, signal }) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb exited (code ${code}, signal ${signal}) before announcing a display: ${proc.output}`));
    });
  }).catch(async (err) => {
    await stop(proc, { grace: 1000 });
    throw err;
  });
  return { display, proc };
}

export async function startOpenbox(display, { timeout = 15000 } = {}) {
  const env = { ...process.env, DISPLAY: display };
  const proc = start('openbox', ['--sm-disable'], { env });
  try {
    await waitUntil(
      async () => {
        if (!proc.alive) throw new Error(`openbox exited: ${proc.output}`);
        const { code, stdout } = await run('wmctrl', ['-m'], { env, allowFailure: true, timeout: 3000 });
        return code === 0 && /Name: Openbox/i.test(stdout);
      },
      { timeout, interval: 100, message: 'openbox to manage the display' },
    );
  } catch (err) {
    await stop(proc, { grace: 1000 });
    throw err;
  }
  return proc;
}

// Xvfb plus, when asked, openbox; `close` stops both.
export async function startDesktop({ windowManager, screen }) {
  const xvfb = await startXvfb({ screen });
  let wm = null;
  try {
    if (windowManager) wm = await startOpenbox(xvfb.display);
  } catch (err) {
    await stop(xvfb.proc, { grace: 1000 });
    throw err;
  }
  return {
    display: xvfb.display,
    async close() {
      if (wm) await stop(wm, { grace: 2000 });
      await stop(xvfb.proc, { grace: 2000 });
    },
  };
}
