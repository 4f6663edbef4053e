// Where a hung app waits: the stacks of every thread of the app and of the engine's
// processes it started, taken with gdb. A hang seen once in a loaded run is then
// explained by its own log instead of by guesses.
import { readFileSync } from 'node:fs';
import { processTree } from './processTree.js';
import { run } from './processes.js';

const MAIN_THREAD_FRAMES = 12;

const processName = (pid) => {
  try {
    return readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
  } catch {
    return '(gone)';
  }
};

/** The function names of gdb's first "Thread 1" block: the process's main thread. */
export function mainThreadFrames(backtrace, count = MAIN_THREAD_FRAMES) {
  const start = backtrace.search(/^Thread 1 /m);
  if (start < 0) return [];
  const block = backtrace.slice(start).split(/\n(?=Thread \d+ )/)[0];
  // "#3  0x00007f… in ns::(anonymous namespace)::f (a=1) at x.cpp:2": the name before its arguments.
  return [...block.matchAll(/^#\d+\s+(?:0x[0-9a-f]+ in )?(.+)$/gm)].slice(0, count).map((m) => m[1].split(' (')[0].trim() || '??');
}

/**
 * Takes every thread's stack of `rootPid` and the processes below it. Returns
 * `{ full, summary }`: gdb's whole output, and one line per process with its main
 * thread's innermost frames.
 */
export async function appStacks(rootPid) {
  const full = [];
  const summary = [];
  for (const pid of processTree(rootPid)) {
    const name = processName(pid);
    let backtrace;
    try {
      const args = ['-p', String(pid), '-batch', '-nx', '-ex', 'set pagination off', '-ex', 'thread apply all bt'];
      ({ stdout: backtrace } = await run('gdb', args, { timeout: 60000, allowFailure: true }));
    } catch (err) {
      backtrace = `gdb failed: ${err.message}`;
    }
    full.push(`===== ${pid} ${name} =====`, backtrace);
    summary.push(`${pid} ${name}: ${mainThreadFrames(backtrace).join(' < ') || '(no stack)'}`);
  }
  return { full: full.join('\n'), summary };
}

/** Whether a test's failure is the app not answering the driver at all. */
export const isHang = (error) => /no answer within \d+ ms/.test(String(error?.message ?? error));
