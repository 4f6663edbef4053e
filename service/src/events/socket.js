// The events WebSocket at the path of EVENTS_WS_URL. A handshake needs a live access token
// ("Authorization: Bearer <token>"); without one the upgrade is refused with 401. Every frame
// a client sends is recorded, and tests can make the service send a text, close with a code
// and reason, or drop the TCP connection without a close frame (see control.js).
import { WebSocketServer } from 'ws';
import { bearerToken } from '../auth/bearer.js';
import { verifyAccess } from '../auth/tokens.js';

export const defaultEventsPath = '/api/events/ws/connect';

export function eventsPathOf(deployment) {
  if (typeof deployment?.EVENTS_WS_URL !== 'string') return defaultEventsPath;
  return new URL(deployment.EVENTS_WS_URL).pathname;
}

function refuseUpgrade(socket, status, reason) {
  const body = JSON.stringify({ error: reason });
  socket.end(
    `HTTP/1.1 ${status} ${status === 401 ? 'Unauthorized' : 'Not Found'}\r\n` +
      'content-type: application/json; charset=utf-8\r\n' +
      `content-length: ${Buffer.byteLength(body)}\r\n` +
      'connection: close\r\n\r\n' +
      body,
  );
}

// A frame as the log keeps it: texts as text, bytes as an array of numbers.
function describe(type, data) {
  if (type === 'text') return data.toString('utf8');
  return [...data];
}

export function createEventsSocket({ deployment = {} } = {}) {
  const path = eventsPathOf(deployment);
  const wss = new WebSocketServer({ noServer: true });
  const connections = new Map(); // id -> { id, user, headers, socket, openedAt, closed }
  const frames = [];
  const frameListeners = new Set();
  let nextId = 1;

  function record(connection, entry) {
    if (connection.forgotten) return; // ended by a reset; its last events belong to no test
    const frame = { seq: frames.length + 1, connection: connection.id, user: connection.user.username, ...entry };
    frames.push(frame);
    for (const listener of frameListeners) listener(frame, connection);
  }

  function accept(ws, req, user) {
    const connection = {
      id: nextId++,
      user,
      headers: { ...req.headers },
      socket: ws,
      openedAt: new Date().toISOString(),
      closed: null,
      forgotten: false,
    };
    connections.set(connection.id, connection);
    ws.on('message', (data, isBinary) => {
      const type = isBinary ? 'binary' : 'text';
      record(connection, { type, data: describe(type, data) });
    });
    ws.on('ping', (data) => record(connection, { type: 'ping', data: describe('ping', data) }));
    ws.on('pong', (data) => record(connection, { type: 'pong', data: describe('pong', data) }));
    ws.on('close', (code, reason) => {
      connection.closed = { code, reason: reason.toString('utf8') };
      record(connection, { type: 'close', code, reason: reason.toString('utf8') });
    });
    ws.on('error', (err) => record(connection, { type: 'error', data: err.message }));
  }

  function handleUpgrade(req, socket, head) {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (url.pathname !== path) return refuseUpgrade(socket, 404, `no socket at ${url.pathname}`);
    const user = verifyAccess(bearerToken(req));
    if (!user) return refuseUpgrade(socket, 401, 'a valid access token is required');
    wss.handleUpgrade(req, socket, head, (ws) => accept(ws, req, user));
  }

  // The open connections a control request names: one by id, or all.
  function targets(id) {
    const open = [...connections.values()].filter((c) => !c.closed && c.socket.readyState === c.socket.OPEN);
    return id === undefined ? open : open.filter((c) => c.id === id);
  }

  function publicView(c) {
    return { id: c.id, user: c.user.username, headers: c.headers, openedAt: c.openedAt, closed: c.closed };
  }

  return {
    path,
    handleUpgrade,
    targets,
    connections: () => [...connections.values()].map(publicView),
    frames: () => frames.slice(),
    /** Calls `listener(frame, connection)` for every frame received; returns a remover. */
    onFrame(listener) {
      frameListeners.add(listener);
      return () => frameListeners.delete(listener);
    },
    reset() {
      for (const c of connections.values()) {
        c.forgotten = true;
        c.socket.terminate();
      }
      connections.clear();
      frames.length = 0;
    },
    /** Ends every open connection without a close frame (they close as they would when dropped). */
    dropAll() {
      for (const c of connections.values()) c.socket.terminate();
    },
    close() {
      for (const c of connections.values()) c.socket.terminate();
      wss.close();
    },
  };
}
