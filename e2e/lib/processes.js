// Child processes of the harness. Each runs in its own process group so that
// stopping it also stops what it started (the driver starts the app, the app
// starts WebKit's helper processes). Whatever is still running when the test
// process exits is killed, even after a crash.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';

const running = new Set();
const groups = new Set(); // process groups not yet cleaned up

function signalGroup(pgid, sig) {
  try {
    process.kill(-pgid, sig);
  } catch {
    // group already gone
  }
}

const killAll = () => {
  for (const pgid of groups) signalGroup(pgid, 'SIGKILL');
};
process.on('exit', killAll);
// The test runner stops a file's process with a signal on time-out or ^C.
for (const [signal, code] of [['SIGINT', 130], ['SIGTERM', 143]]) {
  process.once(signal, () => {
    killAll();
    process.exit(code);
  });
}

// Starts `command` detached in a new process group. Output is kept (last
// 64 KiB) for error messages; `onOutput` sees it as it arrives.
export function start(command, args, { env, cwd, stdio, onOutput } = {}) {
  const child = spawn(command, args, {
    env,
    cwd,
    detached: true,
    stdio: stdio ?? ['ignore', 'pipe', 'pipe'],
  });
  const name = [command, ...args].join(' ');
  let output = '';
  const keep = (chunk) => {
    output = (output + chunk).slice(-65536);
    onOutput?.(chunk.toString());
  };
  child.stdout?.on('data', keep);
  child.stderr?.on('data', keep);
  running.add(child);
  if (child.pid) groups.add(child.pid);
  const exited = new Promise((resolve) => {
    child.on('exit', (code, signal) => {
      running.delete(child);
      resolve({ code, signal });
    });
    child.on('error', (err) => {
      running.delete(child);
      keep(`spawn failed: ${err.message}\n`);
      resolve({ code: null, signal: null, error: err });
    });
  });
  return {
    child,
    name,
    exited,
    get output() {
      return output;
    },
    get alive() {
      return child.exitCode === null && child.signalCode === null && running.has(child);
    },
  };
}

// Stops the process group: SIGTERM, then SIGKILL if the leader has not ended
// in time; stragglers of the group are killed either way.
export async function stop(proc, { grace = 5000 } = {}) {
  if (!proc?.child.pid) return proc?.exited;
  const pgid = proc.child.pid;
  signalGroup(pgid, 'SIGTERM');
  let timer;
  const late = new Promise((resolve) => {
    timer = setTimeout(resolve, grace, 'late');
  });
  const first = await Promise.race([proc.exited, late]);
  clearTimeout(timer);
  signalGroup(pgid, 'SIGKILL');
  groups.delete(pgid);
  return first === 'late' ? proc.exited : first;
}

export async function freePort() {
  const server = createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

// Runs a short command to completion with a bound on its time; returns stdout.
export async function run(command, args, { env, timeout = 10000, allowFailure = false } = {}) {
  const proc = start(command, args, { env });
  let stdout = '';
  proc.child.stdout.on('data', (d) => {
    stdout += d;
  });
  const timer = setTimeout(() => stop(proc, { grace: 500 }), timeout);
  const { code, signal, error } = await proc.exited;
  clearTimeout(timer);
  if (!allowFailure && (code !== 0 || error)) {
    throw new Error(`${proc.name} failed (code ${code}, signal ${signal}): ${proc.output.trim()}`);
  }
  return { code, stdout };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
