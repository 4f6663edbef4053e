// scripts/run refuses to start the demo when the demo service's port is taken: it must not
// build and then talk to whatever answers there.
//   node --test scripts/tests/
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { dirname, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const demoPort = Number(new URL(JSON.parse(readFileSync(resolve(root, 'config/demo.json'), 'utf8')).API_BASE_URL).port);

/** Listens on the port, or resolves null when something else already holds it. */
function holdPort(port) {
  return new Promise((resolveHold, reject) => {
    const server = createServer();
    server.once('error', (error) => (error.code === 'EADDRINUSE' ? resolveHold(null) : reject(error)));
    server.listen(port, '127.0.0.1', () => resolveHold(server));
  });
}

/** Runs scripts/run in its own process group; whatever it started is ended after `limitMs`. */
function runDemo(limitMs) {
  return new Promise((resolveRun) => {
    const child = spawn(resolve(root, 'scripts/run'), [], { cwd: root, detached: true, env: { ...process.env, DISPLAY: '' } });
    let output = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    child.stderr.on('data', (chunk) => (output += chunk));
    const timer = setTimeout(() => {
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {
        // already gone
      }
    }, limitMs);
    child.on('close', (code, signal) => {
      clearTimeout(timer);
      resolveRun({ code, signal, output });
    });
  });
}

const ssSeesPids = spawnSync('ss', ['-ltnpH'], { encoding: 'utf8' }).status === 0;

test('a taken demo port stops the run at once, non-zero, naming the port and the process holding it', async () => {
  const server = await holdPort(demoPort);
  try {
    const { code, signal, output } = await runDemo(30000);
    assert.equal(signal, null, `scripts/run did not stop by itself; it printed:\n${output}`);
    assert.notEqual(code, 0, output);
    assert.match(output, new RegExp(`port ${demoPort}\\b.*already taken`), output);
    // It stopped before any phase began: nothing installed, built or started.
    assert.doesNotMatch(output, /run: (installing|building|generating media|starting)/, output);
    if (server && ssSeesPids) assert.match(output, new RegExp(`taken by node \\(pid ${process.pid}\\)`), output);
  } finally {
    server?.close();
  }
});
