// Starts the stand-in service (service/src/server.js) as a child process on a free
// port for tests that talk to it over HTTP, and wraps its /__test/ control routes.
import { spawn } from 'node:child_process';
import path from 'node:path';

const serverScript = path.resolve(import.meta.dirname, '../../../service/src/server.js');

function waitForListening(child) {
  return new Promise((resolve, reject) => {
    let stdout = '';
    let stderr = '';
    child.stderr.on('data', (chunk) => {
      stderr += chunk;
    });
    child.stdout.on('data', (chunk) => {
      stdout += chunk;
      const m = /service: listening on (http:\/\/127\.0\.0\.1:\d+)\n/.exec(stdout);
      if (m) resolve(m[1]);
    });
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`stand-in service exited with ${code} before listening: ${stderr}`)));
  });
}

export async function startStandInService() {
  const child = spawn(process.execPath, [serverScript, '--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let origin;
  try {
    origin = await waitForListening(child);
  } catch (error) {
    child.kill();
    throw error;
  }

  const control = async (method, path, value) => {
    const response = await fetch(`${origin}/__test/${path}`, {
      method,
      headers: { 'content-type': 'application/json' },
      body: value === undefined ? undefined : JSON.stringify(value),
    });
    const body = await response.json();
    if (!response.ok) throw new Error(`${method} /__test/${path} answered ${response.status}: ${body.error}`);
    return body;
  };

  return {
    origin,
    apiBaseUrl: `${origin}/api/`,
    reset: () => control('POST', 'reset'),
    flip: (name, value) => control('POST', 'switch', { name, value }),
    /** Signs a demo user in directly: `{ accessToken, refreshToken }`. */
    mintTokens: (username, lifetimes = {}) => control('POST', 'tokens', { username, ...lifetimes }),
    /** What the service received, oldest first, as `method path` plus headers and body. */
    log: async () => (await control('GET', 'log')).requests,
    stop: () =>
      new Promise((resolve) => {
        if (child.exitCode !== null) return resolve();
        child.once('exit', () => resolve());
        child.kill('SIGTERM');
      }),
  };
}
