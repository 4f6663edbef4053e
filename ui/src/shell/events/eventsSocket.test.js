import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createEventsSocket, RECONNECT_DELAY_MS } from './eventsSocket.js';

const URL = 'ws://127.0.0.1:47380/api/events/ws/connect';

/** A stand-in for the host's WebSocket bridge: each attempt takes the next outcome ('open' or an error). */
function fakeBridge(outcomes) {
  const attempts = [];
  const sockets = [];
  const connect = vi.fn(async (url, options) => {
    attempts.push({ url, authorization: options.headers.authorization });
    const outcome = outcomes.length > 0 ? outcomes.shift() : 'open';
    if (outcome !== 'open') throw outcome;
    const listeners = new Set();
    const socket = {
      addListener: (fn) => listeners.add(fn),
      disconnect: vi.fn(async () => {}),
      deliver: (message) => listeners.forEach((fn) => fn(message)),
    };
    sockets.push(socket);
    return socket;
  });
  return { connect, attempts, sockets };
}

const setAccess = (token) => {
  document.cookie = `access=${token}; max-age=600`;
};

let log;
beforeEach(() => {
  vi.useFakeTimers();
  log = vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
});

describe('events socket', () => {
  it('connects once with the access token as bearer header and keeps the handle in wsRef', async () => {
    setAccess('at.first');
    const bridge = fakeBridge([]);
    const events = createEventsSocket({ connect: bridge.connect, url: URL });

    await events.connectEvents();
    await events.connectEvents();

    expect(bridge.attempts).toEqual([{ url: URL, authorization: 'Bearer at.first' }]);
    expect(events.wsRef.current).toBe(bridge.sockets[0]);
    expect(log).toHaveBeenCalledWith('✅ WebSocket подключен');
  });

  it('logs every message with its type and data', async () => {
    const bridge = fakeBridge([]);
    const events = createEventsSocket({ connect: bridge.connect, url: URL });
    await events.connectEvents();

    const frame = { type: 'Text', data: '{"type":"friend_online"}' };
    bridge.sockets[0].deliver(frame);

    expect(log).toHaveBeenCalledWith('📩 Сообщение от сервера:', frame, 'Text', '{"type":"friend_online"}');
  });

  it('an error text closes the socket, empties wsRef and reconnects exactly once, 3 s later', async () => {
    setAccess('at.first');
    const bridge = fakeBridge([]);
    const events = createEventsSocket({ connect: bridge.connect, url: URL });
    await events.connectEvents();
    const first = bridge.sockets[0];

    first.deliver('IO error: Connection reset by peer (os error 104)');
    first.deliver('IO error: again');
    expect(first.disconnect).toHaveBeenCalledTimes(1);
    // Until the new connection stands there is no socket to send on.
    expect(events.wsRef.current).toBeNull();

    setAccess('at.renewed');
    await vi.advanceTimersByTimeAsync(RECONNECT_DELAY_MS - 1);
    expect(bridge.attempts).toHaveLength(1);
    expect(events.wsRef.current).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(bridge.attempts).toHaveLength(2);
    expect(bridge.attempts[1].authorization).toBe('Bearer at.renewed');
    expect(log).toHaveBeenCalledWith('🔄 Повторное подключение...');
    expect(events.wsRef.current).toBe(bridge.sockets[1]);

    await vi.advanceTimersByTimeAsync(10 * RECONNECT_DELAY_MS);
    expect(bridge.attempts).toHaveLength(2);
  });

  it.each([
    ['a text frame mentioning error', { type: 'Text', data: 'error' }],
    ['a close frame from the service', { type: 'Close', data: { code: 1011, reason: 'internal error' } }],
    ['a close frame without data', { type: 'Close', data: null }],
    ['a binary frame', { type: 'Binary', data: [101, 114, 114, 111, 114] }],
    ['a text without the word', 'Connection closed normally'],
  ])('%s leads to no reconnect', async (_, message) => {
    const bridge = fakeBridge([]);
    const events = createEventsSocket({ connect: bridge.connect, url: URL });
    await events.connectEvents();

    bridge.sockets[0].deliver(message);
    await vi.advanceTimersByTimeAsync(10 * RECONNECT_DELAY_MS);

    expect(bridge.attempts).toHaveLength(1);
    expect(bridge.sockets[0].disconnect).not.toHaveBeenCalled();
  });

  it('a refused connection is retried every 3 s without limit, each time with the token of that moment', async () => {
    const refusal = 'HTTP error: 401 Unauthorized';
    const bridge = fakeBridge([refusal, refusal, refusal, refusal, refusal]);
    const events = createEventsSocket({ connect: bridge.connect, url: URL });

    await events.connectEvents();
    expect(console.error).toHaveBeenCalledWith('❌ Ошибка при подключении:', refusal);
    for (let attempt = 2; attempt <= 6; attempt += 1) {
      setAccess(`at.${attempt}`);
      await vi.advanceTimersByTimeAsync(RECONNECT_DELAY_MS);
      expect(bridge.attempts).toHaveLength(attempt);
      expect(bridge.attempts.at(-1).authorization).toBe(`Bearer at.${attempt}`);
    }
    expect(events.wsRef.current).toBe(bridge.sockets[0]);
    await vi.advanceTimersByTimeAsync(10 * RECONNECT_DELAY_MS);
    expect(bridge.attempts).toHaveLength(6);
  });

  it('tells of each connection made, first and after a refusal, and not of a refused attempt', async () => {
    const bridge = fakeBridge(['IO error: Connection refused (os error 111)']);
    const onConnected = vi.fn();
    const events = createEventsSocket({ connect: bridge.connect, url: URL, onConnected });

    await events.connectEvents();
    expect(onConnected).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(RECONNECT_DELAY_MS);
    expect(bridge.attempts).toHaveLength(2);
    expect(onConnected).toHaveBeenCalledTimes(1);

    bridge.sockets.at(-1).deliver('IO error: Connection reset by peer (os error 104)');
    await vi.advanceTimersByTimeAsync(RECONNECT_DELAY_MS);
    expect(onConnected).toHaveBeenCalledTimes(2);
  });

  it('without an access cookie the handshake carries an empty bearer token', async () => {
    const bridge = fakeBridge([]);
    await createEventsSocket({ connect: bridge.connect, url: URL }).connectEvents();
    expect(bridge.attempts[0].authorization).toBe('Bearer ');
  });

  it('stop cancels a waiting reconnect', async () => {
    const bridge = fakeBridge(['IO error: refused']);
    const events = createEventsSocket({ connect: bridge.connect, url: URL });
    await events.connectEvents();

    events.stop();
    await vi.advanceTimersByTimeAsync(10 * RECONNECT_DELAY_MS);

    expect(bridge.attempts).toHaveLength(1);
  });
});
