// A private X server for one test file, optionally with a window manager:
// maximise, minimise and full screen only take effect under one. Or a headless Wayland
// compositor instead.
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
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

// A headless Wayland compositor (weston with its desktop shell) for one test file, in a
// runtime folder of its own. `socket` is the absolute path a client's WAYLAND_DISPLAY names.
// Its log holds the protocol dump of every client, where the tests read what the
// compositor was told (a toplevel's app_id and title, the sizes it configured).
export async function startWeston({ timeout = 15000, screen = screenSize } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'velmora-weston-'));
  chmodSync(dir, 0o700);
  const log = join(dir, 'weston.log');
  const name = 'wayland-velmora';
  const proc = start(
    'weston',
    [
      '--backend=headless-backend.so',
      `--socket=${name}`,
      `--width=${screen.width}`,
      `--height=${screen.height}`,
      '--idle-time=0',
      '--no-config',
      `--log=${log}`,
      '--logger-scopes=log,proto',
    ],
    { env: { ...process.env, XDG_RUNTIME_DIR: dir, WAYLAND_DISPLAY: undefined, DISPLAY: undefined } },
  );
  const close = async () => {
    await stop(proc, { grace: 2000 });
    rmSync(dir, { recursive: true, force: true });
  };
  try {
    // The desktop shell's own client has bound its interfaces once the compositor is ready.
    await waitUntil(
      () => {
        if (!proc.alive) throw new Error(`weston exited: ${proc.output}${existsSync(log) ? readFileSync(log, 'utf8') : ''}`);
        return existsSync(join(dir, name)) && existsSync(log) && /weston_desktop_shell@\d+\.desktop_ready/.test(readFileSync(log, 'utf8'));
      },
      { timeout, interval: 100, message: 'weston to start its desktop shell' },
    );
  } catch (err) {
    await close();
    throw err;
  }
  return {
    socket: join(dir, name),
    screen,
    log: () => readFileSync(log, 'utf8'),
    close,
  };
}

// The toplevels that clients of the compositor announced, from its protocol dump: the
// client, its app_id and title as last set.
export function waylandToplevels(protocolLog) {
  const toplevels = new Map();
  const pattern = /client (0x[0-9a-f]+) rq xdg_toplevel@(\d+)\.set_(app_id|title)\("((?:[^"\\]|\\.)*)"\)/g;
  for (const [, client, id, field, value] of protocolLog.matchAll(pattern)) {
    const key = `${client}/${id}`;
    const toplevel = toplevels.get(key) ?? { client, appId: null, title: null };
    toplevel[field === 'app_id' ? 'appId' : 'title'] = value;
    toplevels.set(key, toplevel);
  }
  return [...toplevels.values()];
}
