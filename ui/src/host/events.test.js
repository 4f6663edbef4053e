import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge.js';
import { emit, listen } from './events.js';

const LISTENER_ID = 17;
const answerListen = (cmd) => (cmd === 'plugin:event|listen' ? LISTENER_ID : null);

describe('host events', () => {
  it('listen registers the handler, which then receives the host event records', async () => {
    const host = installFakeBridge({ answer: answerListen });
    const handler = vi.fn();

    await listen('deep-link://new-url', handler);

    expect(host.sent).toHaveLength(1);
    const { cmd, args } = host.sent[0];
    expect(cmd).toBe('plugin:event|listen');
    expect(args).toEqual({ event: 'deep-link://new-url', target: { kind: 'Any' }, handler: expect.any(Number) });

    const first = { event: 'deep-link://new-url', id: LISTENER_ID, payload: ['velm://anime?id=5'] };
    const second = { event: 'deep-link://new-url', id: LISTENER_ID, payload: ['velm://profile?username=a'] };
    host.callBack(args.handler, first);
    host.callBack(args.handler, second);
    expect(handler.mock.calls).toEqual([[first], [second]]);
  });

  it('a window label as target listens on that label only', async () => {
    const host = installFakeBridge({ answer: answerListen });
    await listen('deep-link', () => {}, { target: 'main' });
    expect(host.sent[0].args.target).toEqual({ kind: 'AnyLabel', label: 'main' });
  });

  it('unlisten tells the host the listener id and drops the page callback', async () => {
    const host = installFakeBridge({ answer: answerListen });
    const unlisten = await listen('deep-link://new-url', () => {});
    const handlerId = host.sent[0].args.handler;

    await unlisten();

    expect(host.sent[1]).toEqual({
      cmd: 'plugin:event|unlisten',
      args: { event: 'deep-link://new-url', eventId: LISTENER_ID },
      options: undefined,
    });
    expect(host.hasCallback(handlerId)).toBe(false);
  });

  it('a refused listen rejects with the host text and leaves no callback behind', async () => {
    const refusal = 'Command plugin:event|listen not allowed by ACL';
    const host = installFakeBridge({
      answer: () => {
        throw refusal;
      },
    });

    await expect(listen('deep-link://new-url', () => {})).rejects.toBe(refusal);

    const handlerId = host.bridge.transformCallback.mock.results[0].value;
    expect(host.bridge.unregisterCallback).toHaveBeenCalledWith(handlerId);
    expect(host.hasCallback(handlerId)).toBe(false);
  });

  it.each([
    ['an empty event name', '', () => {}, undefined],
    ['a handler that is not a function', 'deep-link', 'nope', undefined],
    ['a target of the wrong kind', 'deep-link', () => {}, 42],
  ])('listen refuses %s without calling the host', async (_, event, handler, target) => {
    const host = installFakeBridge({ answer: answerListen });
    await expect(listen(event, handler, { target })).rejects.toThrow(TypeError);
    expect(host.sent).toEqual([]);
  });

  it('emit sends the event name and payload', async () => {
    const host = installFakeBridge();
    await emit('velmora://ping', { n: 1 });
    expect(host.sent).toEqual([{ cmd: 'plugin:event|emit', args: { event: 'velmora://ping', payload: { n: 1 } }, options: undefined }]);
  });
});
