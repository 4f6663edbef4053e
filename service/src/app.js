// The service: one node:http server whose request pipeline is
// CORS -> request log -> preflight -> fault switches -> route.
import http from 'node:http';
import { once } from 'node:events';
import { Router } from './router.js';
import { createState } from './state.js';
import { HttpError, sendError, sendEmpty, sendJson, readBody, isTextual } from './http.js';
import { corsHeaders, preflightHeaders, preflightProblem } from './cors.js';
import { areas } from './routes/index.js';
import { createEventsSocket } from './events/socket.js';
import { registerEventsControl } from './events/control.js';
import { registerOutage } from './outage.js';
import { createListeners } from './listeners.js';

export const controlPrefix = '/__test/';

function describeBody(body, contentType) {
  if (body.length === 0) return undefined;
  if (isTextual(contentType)) return body.toString('utf8');
  return { bytes: body.length, contentType: contentType ?? null };
}

// Origins of the outside hosts this service stands for: the CDN of the outside sources' streams,
// the outside player's pages and the web-font service's font files. Each is null (this
// service's own host, the one a request reached) until openOutsideHosts() gives it a port.
const outsideHostNames = ['cdn', 'outsidePlayer', 'fontFiles'];

export function createService({ deployment = {} } = {}) {
  const state = createState();
  const router = new Router();
  const hosts = Object.fromEntries(outsideHostNames.map((name) => [name, null]));
  // Areas may follow what clients send on the events socket (presence does).
  const events = createEventsSocket({ deployment });
  for (const area of areas) area.register(router, { state, deployment, events, hosts });
  registerEventsControl(router, events);
  state.onReset(() => events.reset());

  const timers = new Set();
  const sleep = (ms) =>
    new Promise((resolve) => {
      const t = setTimeout(() => {
        timers.delete(t);
        resolve();
      }, ms);
      timers.add(t);
    });

  async function handle(req, res) {
    const url = new URL(req.url, 'http://127.0.0.1');
    const path = url.pathname;
    const method = req.method;
    const origin = req.headers.origin;
    for (const [name, value] of Object.entries(corsHeaders(origin))) res.setHeader(name, value);

    const body = await readBody(req);
    const control = path.startsWith(controlPrefix);
    if (!control) {
      state.record({
        method,
        path,
        query: url.search,
        headers: { ...req.headers },
        body: describeBody(body, req.headers['content-type']),
      });
    }

    if (method === 'OPTIONS' && req.headers['access-control-request-method']) {
      const problem = preflightProblem(origin, req.headers['access-control-request-headers']);
      if (problem) return sendJson(res, 403, { error: problem });
      for (const [name, value] of Object.entries(preflightHeaders(origin))) res.setHeader(name, value);
      return sendEmpty(res, 204);
    }

    if (!control) {
      const delay = state.faultFor('delay', method, path);
      if (delay) await sleep(delay);
      await state.whileOn('hold', method, path);
      if (state.faultFor('drop', method, path)) {
        req.socket.destroy();
        return undefined;
      }
      const status = state.faultFor('status', method, path);
      if (status) return sendError(res, status, `status ${status} switched on for ${method} ${path}`);
    }

    const found = router.resolve(method, path);
    if (!found) throw new HttpError(404, `no route for ${method} ${path}`);
    if (!found.handler) {
      res.setHeader('allow', found.allowed.join(', '));
      throw new HttpError(405, `${method} is not allowed on ${path}; allowed: ${found.allowed.join(', ')}`);
    }
    return found.handler({ req, res, url, params: found.params, body, state, deployment });
  }

  const server = http.createServer((req, res) => {
    handle(req, res).catch((err) => {
      if (res.headersSent || res.destroyed) return;
      if (err instanceof HttpError) return sendError(res, err.status, err.message);
      console.error(`service: ${req.method} ${req.url} failed:`, err);
      return sendError(res, 500, `internal error: ${err.message}`);
    });
  });
  server.on('upgrade', (req, socket, head) => events.handleUpgrade(req, socket, head));
  const listeners = createListeners(server);
  const origin = (port) => `http://127.0.0.1:${port}`;
  router.get(`${controlPrefix}origins`, ({ res }) =>
    sendJson(res, 200, { listening: listeners.ports().map(origin), ...hosts }),
  );
  registerOutage(router, {
    server,
    listeners,
    events,
    schedule: (fn, ms) => {
      const t = setTimeout(() => {
        timers.delete(t);
        fn();
      }, ms);
      timers.add(t);
    },
  });

  return {
    server,
    state,
    router,
    events,
    hosts,
    /** Listens on `port` of 127.0.0.1 (0: a free one) as well; resolves with the port. */
    listen: (port) => listeners.add(port),
    /** Serves the outside hosts from origins of their own, on free ports; resolves with `hosts`. */
    async openOutsideHosts() {
      for (const name of outsideHostNames) hosts[name] ??= origin(await listeners.add(0));
      return hosts;
    },
    close() {
      for (const t of timers) clearTimeout(t);
      timers.clear();
      state.releaseAll();
      events.close();
      const closed = server.listening ? once(server, 'close') : Promise.resolve();
      listeners.pause();
      server.closeAllConnections();
      return closed.then(() => undefined);
    },
  };
}
