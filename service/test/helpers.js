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
  return {
    base,
    state: service.state,
    router: service.router,
    post,
    // An access token issued to `username` (with any further fields of the token route).
    accessToken: async (username, extra = {}) => (await post('/__test/tokens', { username, ...extra })).body.accessToken,
    flip: (name, value) => control('switch', { name, value }),
    reset: () => control('reset'),
    log: async (query = '') => (await (await fetch(`${base}/__test/log${query}`)).json()).requests,
    close: () => service.close(),
  };
}
