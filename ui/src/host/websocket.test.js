import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge.js';
import { HostWebSocket, INVALID_MESSAGE_ERROR, connect } from './websocket.js';

const CONNECTION_ID = 3735928559;
const answerConnect = (cmd) => (cmd === 'plugin:websocket|connect' ? CONNECTION_ID : null);

describe('host WebSocket handle', () => {
  it('connects with the URL, a channel and the options, header names lower-cased into pairs', async () => {
    const host = installFakeBridge({ answer: answerConnect });
    const ws = await connect('ws://127.0.0.1:47380/api/events/ws/connect', {
      headers: { Authorization: 'Bearer abc', 'X-Trace': '1' },
      maxMessageSize: 1024,
    });

    expect(ws).toBeInstanceOf(HostWebSocket);
    expect(ws.id).toBe(CONNECTION_ID);
    const { cmd, args } = host.sent[0];
    expect(cmd).toBe('plugin:websocket|connect');
    expect(args.url).toBe('ws://127.0.0.1:47380/api/events/ws/connect');
    expect(args.onMessage).toMatch(/^__CHANNEL__:\d+$/);
    expect(args.config).toEqual({
      headers: [
        ['authorization', 'Bearer abc'],
        ['x-trace', '1'],
      ],
      maxMessageSize: 1024,
    });
  });

  it.each([
    ['no options', undefined, undefined],
    ['options without headers', { maxFrameSize: 10 }, { maxFrameSize: 10 }],
    ['headers as pairs', { headers: [['Authorization', 'Bearer x']] }, { headers: [['authorization', 'Bearer x']] }],
  ])('passes %s through as config', async (_, options, config) => {
    const host = installFakeBridge({ answer: answerConnect });
    await connect('ws://h/', options);
    expect(host.sent[0].args.config).toEqual(config);
  });

  it('hands every value of the channel to each listener, in index order, until removed', async () => {
    const host = installFakeBridge({ answer: answerConnect });
    const ws = await connect('ws://h/');
    const channelId = Number(host.sent[0].args.onMessage.split(':')[1]);
    const first = [];
    const second = [];
    const removeFirst = ws.addListener((m) => first.push(m));
    ws.addListener((m) => second.push(m));

    host.callBack(channelId, { message: 'IO error: reset', id: 1 });
    host.callBack(channelId, { message: { type: 'Text', data: 'hello' }, id: 0 });
    removeFirst();
    host.callBack(channelId, { message: { type: 'Close', data: { code: 1000, reason: 'bye' } }, id: 2 });

    expect(first).toEqual([{ type: 'Text', data: 'hello' }, 'IO error: reset']);
    expect(second).toEqual([
      { type: 'Text', data: 'hello' },
      'IO error: reset',
      { type: 'Close', data: { code: 1000, reason: 'bye' } },
    ]);
  });

  it.each([
    ['a text', 'hello', { type: 'Text', data: 'hello' }],
    ['an object with a type', { type: 'Ping', data: [1] }, { type: 'Ping', data: [1] }],
    ['an array', [1, 2, 255], { type: 'Binary', data: [1, 2, 255] }],
  ])('send turns %s into a message for the connection', async (_, message, sent) => {
    const host = installFakeBridge({ answer: answerConnect });
    const ws = await connect('ws://h/');
    await ws.send(message);
    expect(host.sent[1]).toEqual({ cmd: 'plugin:websocket|send', args: { id: CONNECTION_ID, message: sent }, options: undefined });
  });

  it.each([[42], [null], [{ data: 'no type' }], [undefined], [true]])(
    'send refuses %j without calling the host',
    async (message) => {
      const host = installFakeBridge({ answer: answerConnect });
      const ws = await connect('ws://h/');
      await expect(ws.send(message)).rejects.toThrow(INVALID_MESSAGE_ERROR);
      expect(host.sent).toHaveLength(1);
    },
  );

  it('disconnect sends a close frame with code 1000 "Disconnected by client"', async () => {
    const host = installFakeBridge({ answer: answerConnect });
    const ws = await connect('ws://h/');
    await ws.disconnect();
    expect(host.sent[1].args).toEqual({
      id: CONNECTION_ID,
      message: { type: 'Close', data: { code: 1000, reason: 'Disconnected by client' } },
    });
  });

  it('rejects with the host failure text when the connection is refused', async () => {
    installFakeBridge({
      answer: () => {
        throw 'HTTP error: 401 Unauthorized';
      },
    });
    await expect(connect('ws://h/')).rejects.toBe('HTTP error: 401 Unauthorized');
  });
});
