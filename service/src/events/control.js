// Test control of the events socket under /__test/events (never logged, never switched):
//   GET  /__test/events                         -> {connections, frames}
//   POST /__test/events/send  {"text", "connection"?}            -> {sent: n}
//   POST /__test/events/close {"code", "reason", "connection"?}  -> {closed: n}
//   POST /__test/events/drop  {"connection"?}   -> {dropped: n}: TCP ends without a close frame
//   POST /__test/events/flood {"count", "prefix"?, "connection"?} -> {sent: n}: each connection
//        gets the texts "<prefix>0" … "<prefix><count-1>" in that order ("prefix" defaults to "")
// Without "connection" the action applies to every open connection.
import { sendJson, parseJsonBody, HttpError } from '../http.js';

// The most texts one flood request sends to a connection.
const MAX_FLOOD = 1_000_000;

function readRequest(body) {
  const request = body.length === 0 ? {} : parseJsonBody(body);
  if (request === null || typeof request !== 'object' || Array.isArray(request)) {
    throw new HttpError(400, 'expected a JSON object');
  }
  if (request.connection !== undefined && !Number.isInteger(request.connection)) {
    throw new HttpError(400, '"connection" must be a connection id (an integer)');
  }
  return request;
}

function validCloseCode(code) {
  return Number.isInteger(code) && ((code >= 1000 && code <= 1014 && ![1004, 1005, 1006].includes(code)) || (code >= 3000 && code <= 4999));
}

export function registerEventsControl(router, events) {
  router.get('/__test/events', ({ res }) => sendJson(res, 200, { connections: events.connections(), frames: events.frames() }));

  router.post('/__test/events/send', ({ res, body }) => {
    const request = readRequest(body);
    if (typeof request.text !== 'string') throw new HttpError(400, '"text" must be a string');
    const open = events.targets(request.connection);
    for (const c of open) c.socket.send(request.text);
    sendJson(res, 200, { sent: open.length });
  });

  router.post('/__test/events/flood', ({ res, body }) => {
    const request = readRequest(body);
    if (!Number.isInteger(request.count) || request.count < 1 || request.count > MAX_FLOOD) {
      throw new HttpError(400, `"count" must be a whole number from 1 to ${MAX_FLOOD}`);
    }
    const prefix = request.prefix ?? '';
    if (typeof prefix !== 'string') throw new HttpError(400, '"prefix" must be a string');
    const open = events.targets(request.connection);
    // The socket queues what it cannot write yet, so the texts leave in order.
    for (const c of open) {
      for (let i = 0; i < request.count; i += 1) c.socket.send(`${prefix}${i}`);
    }
    sendJson(res, 200, { sent: open.length });
  });

  router.post('/__test/events/close', ({ res, body }) => {
    const request = readRequest(body);
    if (!validCloseCode(request.code)) throw new HttpError(400, '"code" must be a close code a server may send (1000-1014 but 1004-1006, or 3000-4999)');
    const reason = request.reason ?? '';
    if (typeof reason !== 'string' || Buffer.byteLength(reason) > 123) {
      throw new HttpError(400, '"reason" must be a text of at most 123 bytes');
    }
    const open = events.targets(request.connection);
    for (const c of open) c.socket.close(request.code, reason);
    sendJson(res, 200, { closed: open.length });
  });

  router.post('/__test/events/drop', ({ res, body }) => {
    const request = readRequest(body);
    const open = events.targets(request.connection);
    for (const c of open) c.socket.terminate();
    sendJson(res, 200, { dropped: open.length });
  });
}
