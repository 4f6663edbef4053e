// The stand-in service on the ports the app was built to call, with a small client for its
// routes and test controls. It stands for the outside hosts too (outside sources' CDN, the
// outside player, the font files), each on an origin of its own that no setting names.
import { resolve } from 'node:path';
import { start, stop } from './processes.js';
import { waitUntil } from './webdriver.js';
import { deploymentPath, repoDir } from './paths.js';
import { loadDeployment, portOfDeployment } from '../../service/src/config.js';

export const deploymentPort = () => portOfDeployment(loadDeployment(deploymentPath()));

async function healthy(base) {
  const res = await fetch(`${base}/health`, { signal: AbortSignal.timeout(1000) });
  return res.ok && (await res.json()).ok === true;
}

/**
 * A JSON client of the service at `base`: `json(path, { body, token, method, timeout })`
 * sends `body` as JSON (POST unless `method` says otherwise; GET without a body) with the
 * bearer `token` when given, and resolves with the answer's JSON; an answer outside 2xx
 * rejects with its status and error.
 */
export function serviceClient(base) {
  return async function json(path, { body, token, method = body === undefined ? 'GET' : 'POST', timeout = 5000 } = {}) {
    const headers = {};
    if (body !== undefined) headers['content-type'] = 'application/json';
    if (token) headers.authorization = `Bearer ${token}`;
    const res = await fetch(`${base}${path}`, {
      method,
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeout),
    });
    const text = await res.text();
    const answer = text === '' ? null : JSON.parse(text);
    if (!res.ok) throw new Error(`${method} ${path}: ${res.status} ${answer?.error ?? text}`);
    return answer;
  };
}

// `state`: the folder where the service keeps sessions and users' changes across restarts, as
// the demo's does; without it everything lives in memory for this run.
export async function startService({ port = deploymentPort(), timeout = 15000, state = null } = {}) {
  const base = `http://127.0.0.1:${port}`;
  if (await healthy(base).catch(() => false)) {
    throw new Error(`something already answers on ${base}; stop it before running the end-to-end tests`);
  }
  const args = ['--port', String(port), '--config', deploymentPath(), '--outside-hosts', ...(state ? ['--state', state] : [])];
  const proc = start(process.execPath, [resolve(repoDir, 'service/src/server.js'), ...args]);
  const json = serviceClient(base);
  let origins;
  try {
    // Ready once every port listens: the outside hosts open last.
    origins = await waitUntil(
      async () => {
        if (!proc.alive) throw new Error(`service exited: ${proc.output}`);
        if (!(await healthy(base))) return false;
        const answer = await json('/__test/origins');
        return answer.fontFiles ? answer : false;
      },
      { timeout, interval: 100, message: `the stand-in service on ${base}` },
    );
  } catch (err) {
    await stop(proc, { grace: 1000 });
    throw err;
  }

  return {
    base,
    // { listening: [every origin], cdn, outsidePlayer, fontFiles }
    origins,
    json,
    // A fresh session of a demo user, as a sign-in gives it: { accessToken, refreshToken }.
    mintTokens: (username = 'demo', lifetimes = {}) => json('/__test/tokens', { body: { username, ...lifetimes } }),
    flip: (name, value) => json('/__test/switch', { body: { name, value } }),
    reset: () => json('/__test/reset', { method: 'POST' }),
    requests: async (query = '') => (await json(`/__test/log${query}`)).requests,
    stop: () => stop(proc, { grace: 3000 }),
  };
}
