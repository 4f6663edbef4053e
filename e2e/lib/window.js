// The app's top-level X window as the window manager sees it: found through
// the process id, read with wmctrl and xprop.
import { run, sleep } from './processes.js';
import { waitUntil } from './webdriver.js';

export class AppWindow {
  constructor(display, id) {
    this.display = display;
    this.id = id;
    this.env = { ...process.env, DISPLAY: display };
  }

  // The window manager's client window of process `pid` (needs a window manager).
  static async find(display, pid, { timeout = 10000 } = {}) {
    const env = { ...process.env, DISPLAY: display };
    const id = await waitUntil(
      async () => {
        const { stdout } = await run('wmctrl', ['-lp'], { env });
        const line = stdout.split('\n').find((l) => l.split(/\s+/)[2] === String(pid));
        return line?.split(/\s+/)[0];
      },
      { timeout, message: `a managed window of process ${pid}` },
    );
    return new AppWindow(display, id);
  }

  // Atoms of _NET_WM_STATE without their prefix, e.g. ["MAXIMIZED_VERT", "HIDDEN"].
  async netState() {
    const { stdout } = await run('xprop', ['-id', this.id, '_NET_WM_STATE'], { env: this.env });
    const m = /=\s*(.*)$/m.exec(stdout);
    return m ? m[1].split(',').map((s) => s.trim().replace(/^_NET_WM_STATE_/, '')).filter(Boolean) : [];
  }

  // ICCCM state: "Normal", "Iconic" or "Withdrawn".
  async wmState() {
    const { stdout } = await run('xprop', ['-id', this.id, 'WM_STATE'], { env: this.env });
    return /window state:\s*(\w+)/.exec(stdout)?.[1] ?? 'Withdrawn';
  }

  async isMaximized() {
    const state = await this.netState();
    return state.includes('MAXIMIZED_VERT') && state.includes('MAXIMIZED_HORZ');
  }

  async isMinimized() {
    return (await this.netState()).includes('HIDDEN') || (await this.wmState()) === 'Iconic';
  }

  // Outer geometry as the window manager reports it.
  async geometry() {
    const { stdout } = await run('wmctrl', ['-lG'], { env: this.env });
    const line = stdout.split('\n').find((l) => l.split(/\s+/)[0] === this.id);
    if (!line) throw new Error(`window ${this.id} is no longer managed`);
    const [, , x, y, width, height] = line.split(/\s+/).map(Number);
    return { x, y, width, height };
  }

  // Top-left corner of the window's content on the screen. The web view fills
  // the undecorated window, so page coordinates are offsets from here.
  async contentOrigin() {
    const { stdout } = await run('xwininfo', ['-id', this.id], { env: this.env });
    const x = /Absolute upper-left X:\s*(-?\d+)/.exec(stdout);
    const y = /Absolute upper-left Y:\s*(-?\d+)/.exec(stdout);
    if (!x || !y) throw new Error(`xwininfo gave no position for ${this.id}: ${stdout}`);
    return { x: Number(x[1]), y: Number(y[1]) };
  }

  // Size of the window's content (the web view fills the undecorated window).
  async contentSize() {
    const { stdout } = await run('xwininfo', ['-id', this.id], { env: this.env });
    const width = /^\s*Width:\s*(\d+)/m.exec(stdout);
    const height = /^\s*Height:\s*(\d+)/m.exec(stdout);
    if (!width || !height) throw new Error(`xwininfo gave no size for ${this.id}: ${stdout}`);
    return { width: Number(width[1]), height: Number(height[1]) };
  }

  // A real X pointer's click (press and release of the primary button) at page point `at`.
  async clickWithMouse(at) {
    const origin = await this.contentOrigin();
    const xdo = (...args) => run('xdotool', args, { env: this.env });
    await xdo('mousemove', '--sync', String(origin.x + at.x), String(origin.y + at.y));
    await xdo('click', '1');
  }

  // A real X pointer: press the primary button at page point `at`, move by
  // `by` in small steps, release. The window manager sees what a person does.
  async dragWithMouse(at, by, steps = 10) {
    const origin = await this.contentOrigin();
    const x = origin.x + at.x;
    const y = origin.y + at.y;
    const xdo = (...args) => run('xdotool', args, { env: this.env });
    await xdo('mousemove', '--sync', String(x), String(y));
    await xdo('mousedown', '1');
    await sleep(300); // the press travels page -> host -> window manager before a move can start
    for (let i = 1; i <= steps; i += 1) {
      await xdo('mousemove', String(x + Math.round((by.x * i) / steps)), String(y + Math.round((by.y * i) / steps)));
      await sleep(30); // let the window manager follow each motion
    }
    await xdo('mouseup', '1');
  }

  // Asks the window manager to show and focus the window again.
  async activate() {
    await run('wmctrl', ['-i', '-a', this.id], { env: this.env });
  }

  // Waits until `probe(this)` holds; the description goes into the timeout error.
  waitFor(probe, message, timeout = 10000) {
    return waitUntil(() => probe(this), { timeout, message: `window ${this.id}: ${message}` });
  }
}
