import { Channel } from './channel.js';
import { invoke } from './invoke.js';

export const INVALID_MESSAGE_ERROR =
  'invalid `message` type, expected a `{ type: string, data: any }` object, a string or a numeric array';

/** Turns request headers into [name, value] pairs through the standard header container (names lower-cased). */
function headerPairs(headers) {
  return Array.from(new Headers(headers).entries());
}

/**
 * A WebSocket connection held by the host. Every value the host delivers for it (a frame as
 * `{ type, data }`, or a failure text) goes to each listener in turn.
 */
export class HostWebSocket {
  constructor(id, listeners) {
    this.id = id;
    this.listeners = listeners;
  }

  static async connect(url, options) {
    const listeners = new Set();
    const onMessage = new Channel((message) => {
      for (const listener of listeners) listener(message);
    });
    let config = options;
    if (options?.headers) config = { ...options, headers: headerPairs(options.headers) };
    const id = await invoke('plugin:websocket|connect', { url, onMessage, config });
    return new HostWebSocket(id, listeners);
  }

  /** Returns a function that removes the listener again. */
  addListener(listener) {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  async send(message) {
    let frame;
    if (typeof message === 'string') {
      frame = { type: 'Text', data: message };
    } else if (message !== null && typeof message === 'object' && 'type' in message) {
      frame = message;
    } else if (Array.isArray(message)) {
      frame = { type: 'Binary', data: message };
    } else {
      throw new Error(INVALID_MESSAGE_ERROR);
    }
    return invoke('plugin:websocket|send', { id: this.id, message: frame });
  }

  disconnect() {
    return this.send({ type: 'Close', data: { code: 1000, reason: 'Disconnected by client' } });
  }
}

export const connect = (url, options) => HostWebSocket.connect(url, options);
export default HostWebSocket;
