// Test control: POST /__test/outage {"ms": N} makes the service unreachable for N ms as if
// it had stopped: it answers {"outageMs": N}, then stops listening and ends every open
// connection (HTTP and events socket, without a close frame), so connections are refused;
// after N ms it listens again on the same addresses. Sessions, data and switches are kept,
// unlike a restart of the process.
import { HttpError, parseJsonBody, sendJson } from './http.js';

export const MAX_OUTAGE_MS = 600000;

function readOutage(body) {
  const request = body.length === 0 ? {} : parseJsonBody(body);
  const ms = request?.ms;
  if (!Number.isInteger(ms) || ms < 1 || ms > MAX_OUTAGE_MS) {
    throw new HttpError(400, `"ms" must be a whole number of milliseconds, 1-${MAX_OUTAGE_MS}`);
  }
  return ms;
}

/**
 * Registers the control on `router`. `server` is the HTTP server, `listeners` its addresses
 * (listeners.js), `events` the events socket; `schedule(fn, ms)` runs fn later (the
 * service's timers, cleared when it closes).
 */
export function registerOutage(router, { server, listeners, events, schedule }) {
  router.post('/__test/outage', ({ res, body }) => {
    const ms = readOutage(body);
    if (!listeners.listening()) throw new HttpError(409, 'the service is not listening');
    res.on('finish', () => {
      listeners.pause();
      events.dropAll();
      server.closeAllConnections();
      schedule(() => listeners.resume().catch((err) => console.error(`service: cannot listen again: ${err.message}`)), ms);
    });
    sendJson(res, 200, { outageMs: ms });
  });
}
