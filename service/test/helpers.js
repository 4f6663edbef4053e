import { before, after, beforeEach } from 'node:test';
import { createService } from '../src/app.js';

// An in-process service on a free loopback port.
export async function startTestService() {
  const service = createService({ deployment: {} });
  const port = await service.listen(0);
  const base = `http://127.0.0.1:${port}`;
  const control = async (path, value) => {
    const res = await fetch(`${base}/__test/${path}`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: value === undefined ? undefined : JSON.stringify(value),
    });
    return { status: res.status, body: await res.json() };
  };
  // POSTs a JSON value (or a text as it stands) and answers { status, body }.
  const post = async (path, value) => {
    const res = await fetch(`${base}${path}`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: typeof value === 'string' ? value : JSON.stringify(value),
    });
    return { status: res.status, body: await res.json() };
  };
  // GETs a JSON answer, with the bearer token when one is given: { status, body }.
  const get = async (path, token) => {
    const res = await fetch(`${base}${path}`, { headers: token ? { authorization: `Bearer ${token}` } : {} });
    return { status: res.status, body: await res.json() };
  };
  return {
    base,
    state: service.state,
    router: service.router,
    get,
    post,
    // An access token issued to `username` (with any further fields of the token route).
    accessToken: async (username, extra = {}) => (await post('/__test/tokens', { username, ...extra })).body.accessToken,
    flip: (name, value) => control('switch', { name, value }),
    reset: () => control('reset'),
    log: async (query = '') => (await (await fetch(`${base}/__test/log${query}`)).json()).requests,
    close: () => service.close(),
  };
}

/**
 * One service for the whole test file: started before its first test, closed after its last
 * and, unless `reset` is false, reset before each test. The object returned is filled in
 * when the service runs. `setUp` runs before the start (files and environment the service
 * reads), `routes(router)` right after it, `tearDown` after the close: in one hook each, since
 * a file's top-level `before` hooks do not wait for one another.
 */
export function useTestService({ reset = true, setUp, routes, tearDown } = {}) {
  const svc = {};
  before(async () => {
    await setUp?.();
    Object.assign(svc, await startTestService());
    routes?.(svc.router);
  });
  after(async () => {
    await svc.close?.();
    await tearDown?.();
  });
  if (reset) beforeEach(() => svc.reset());
  return svc;
}
