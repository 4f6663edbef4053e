import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge.js';
import { Channel } from './channel.js';
import { invoke } from './invoke.js';

const envelope = (index) => ({ message: { seq: index }, id: index });

// A small deterministic shuffle, so a failure names an arrival order that can be replayed.
function shuffled(count, seed) {
  const order = Array.from({ length: count }, (_, i) => i);
  let state = seed;
  for (let i = count - 1; i > 0; i -= 1) {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    const j = state % (i + 1);
    [order[i], order[j]] = [order[j], order[i]];
  }
  return order;
}

describe('Channel', () => {
  let host;
  beforeEach(() => {
    host = installFakeBridge();
  });

  it('travels to the host as "__CHANNEL__:" followed by its callback id', async () => {
    const channel = new Channel();
    await invoke('plugin:websocket|connect', { url: 'ws://127.0.0.1:1/', onMessage: channel });

    expect(channel.id).toBe(host.bridge.transformCallback.mock.results[0].value);
    expect(host.sent[0].args.onMessage).toBe(`__CHANNEL__:${channel.id}`);
    expect(host.hasCallback(channel.id)).toBe(true);
  });

  // Arrival order of message indexes -> how many messages the page has after each arrival.
  it.each([
    [[0, 1, 2, 3], [1, 2, 3, 4]],
    [[3, 2, 1, 0], [0, 0, 0, 4]],
    [[1, 0, 3, 2], [0, 2, 2, 4]],
    [[2, 0, 4, 1, 3], [0, 1, 1, 3, 5]],
    [[5, 0, 2, 1, 4, 3], [0, 1, 1, 3, 3, 6]],
  ])('arrivals %j deliver in index order as soon as the gap closes (%j)', (arrivals, deliveredAfterEach) => {
    const received = [];
    const channel = new Channel((message) => received.push(message));

    arrivals.forEach((index, step) => {
      host.callBack(channel.id, envelope(index));
      expect(received).toHaveLength(deliveredAfterEach[step]);
    });
    expect(received).toEqual(arrivals.map((_, i) => ({ seq: i })));
  });

  it.each([1, 7, 2024])('a shuffled run of 60 messages (seed %i) arrives complete and in order', (seed) => {
    const received = [];
    const channel = new Channel();
    channel.onmessage = (message) => received.push(message.seq);
    const arrived = new Set();

    for (const index of shuffled(60, seed)) {
      host.callBack(channel.id, envelope(index));
      arrived.add(index);
      let prefix = 0;
      while (arrived.has(prefix)) prefix += 1;
      expect(received).toEqual(Array.from({ length: prefix }, (_, i) => i));
    }
  });

  it('delivers the message value itself and drops a repeated index', () => {
    const received = [];
    const channel = new Channel((message) => received.push(message));
    const first = { type: 'Text', data: 'hello' };

    host.callBack(channel.id, { message: first, id: 0 });
    host.callBack(channel.id, { message: 'again', id: 0 });
    host.callBack(channel.id, { message: null, id: 1 });

    expect(received).toEqual([first, null]);
    expect(received[0]).toBe(first);
  });

  it('keeps delivering after a handler throws', () => {
    const received = [];
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const channel = new Channel((message) => {
      received.push(message.seq);
      if (message.seq === 1) throw new Error('handler broke');
    });

    for (const index of [2, 1, 3, 0]) host.callBack(channel.id, envelope(index));

    expect(received).toEqual([0, 1, 2, 3]);
    expect(console.error).toHaveBeenCalledTimes(1);
  });

  it('refuses a message without an index instead of guessing its place', () => {
    const channel = new Channel(() => {});
    expect(() => host.callBack(channel.id, { message: 'x' })).toThrow(TypeError);
    expect(() => host.callBack(channel.id, { message: 'x', id: -1 })).toThrow(TypeError);
  });

  it('refuses a handler that is not a function', () => {
    const channel = new Channel();
    expect(() => {
      channel.onmessage = 'not a function';
    }).toThrow(TypeError);
  });
});
