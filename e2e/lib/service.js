// The stand-in service on the port the app was built to call, with a small
// client for its test controls.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { start, stop } from './processes.js';
import { waitUntil } from './webdriver.js';
import { deploymentPath, repoDir } from './paths.js';

export function deploymentPort() {
  const url = new URL(JSON.parse(readFileSync(deploymentPath(), 'utf8')).API_BASE_URL);
  return Number(url.port || (url.protocol === 'https:' ? 443 : 80));
}

async function healthy(base) {
  const res = await fetch(`${base}/health`, { signal: AbortSignal.timeout(1000) });
  return res.ok && (await res.json()).ok === true;
}

export async function startService({ port = deploymentPort(), timeout = 15000 } = {}) {
  const base = `http://127.0.0.1:${port}`;
  if (await healthy(base).catch(() => false)) {
    throw new Error(`something already answers on ${base}; stop it before running the end-to-end tests`);
  }
  const proc = start(process.execPath, [resolve(repoDir, 'service/src/server.js'), '--port', String(port), '--config', deploymentPath()]);
  try {
    await waitUntil(
      async () => {
        if (!proc.alive) throw new Error(`service exited: ${proc.output}`);
        return healthy(base);
      },
      { timeout, interval: 100, message: `the stand-in service on ${base}` },
    );
  } catch (err) {
    await stop(proc, { grace: 1000 });
    throw err;
  }

  const post = async (path, body) => {
    const res = await fetch(`${base}/__test/${path}`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(5000),
    });
    const answer = await res.json();
    if (!res.ok) throw new Error(`service ${path}: ${answer.error}`);
    return answer;
  };

  return {
    base,
    flip: (name, value) => post('switch', { name, value }),
    reset: () => post('reset'),
    async requests(query = '') {
      const res = await fetch(`${base}/__test/log${query}`, { signal: AbortSignal.timeout(5000) });
      return (await res.json()).requests;
    },
    stop: () => stop(proc, { grace: 3000 }),
  };
}
