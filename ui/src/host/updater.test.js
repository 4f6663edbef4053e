import { describe, expect, it } from 'vitest';
import { deferred } from '../test/deferred.js';
import { installFakeBridge } from '../test/fakeBridge.js';
import { Update, check, relaunch } from './updater.js';

const OFFER = {
  rid: 2851234567,
  available: true,
  currentVersion: '0.5.3',
  version: '0.6.0',
  date: '2025-11-20 9:30:00.0 +03:00:00',
  body: 'Плеер быстрее запускается',
  rawJson: { version: 'v0.6.0', notes: 'Плеер быстрее запускается', url: 'http://h/i', signature: 'c2ln' },
};
const NO_OFFER = { rid: null, available: false, currentVersion: '', version: '', date: null, body: null, rawJson: null };

/** A host that answers the check with `offer` and holds download_and_install open until `finish` settles. */
function hostOffering(offer, finish = Promise.resolve(null)) {
  return installFakeBridge({
    answer: (cmd) => {
      if (cmd === 'plugin:updater|check') return offer;
      if (cmd === 'plugin:updater|download_and_install') return finish;
      return null;
    },
  });
}

const channelIdOf = (call) => Number(/^__CHANNEL__:(\d+)$/.exec(call.args.onEvent)[1]);

describe('updater check', () => {
  it('sends the check without arguments and hands back every field of an offer', async () => {
    const host = hostOffering(OFFER);
    const update = await check();

    expect(host.sent).toEqual([{ cmd: 'plugin:updater|check', args: {}, options: undefined }]);
    expect(update).toBeInstanceOf(Update);
    expect({ ...update }).toEqual(OFFER);
  });

  it.each([
    ['available false', NO_OFFER],
    ['available missing', { ...OFFER, available: undefined }],
    ['available a truthy text', { ...OFFER, available: 'true' }],
    ['a null answer', null],
  ])('resolves null for %s', async (_, answer) => {
    hostOffering(answer);
    await expect(check()).resolves.toBeNull();
  });

  it('passes given options through and rejects with the host text', async () => {
    const host = installFakeBridge({
      answer: () => {
        throw 'Could not fetch a valid release JSON from the remote';
      },
    });
    await expect(check({ timeout: 3000 })).rejects.toBe('Could not fetch a valid release JSON from the remote');
    expect(host.sent[0].args).toEqual({ timeout: 3000 });
  });
});

describe('download and install', () => {
  it('calls the host with the offer rid and a channel whose messages reach the handler in index order', async () => {
    const finish = deferred();
    const host = hostOffering(OFFER, finish.promise);
    const update = await check();
    const events = [];
    let settled = false;

    const running = update.downloadAndInstall((message) => events.push(message)).then(() => {
      settled = true;
    });
    await Promise.resolve();
    const call = host.sent[1];
    expect(call.cmd).toBe('plugin:updater|download_and_install');
    expect(Object.keys(call.args).sort()).toEqual(['onEvent', 'rid']);
    expect(call.args.rid).toBe(OFFER.rid);

    const channel = channelIdOf(call);
    host.callBack(channel, { message: { event: 'Progress', data: { chunkLength: 10 } }, id: 1 });
    host.callBack(channel, { message: { event: 'Started', data: { contentLength: 30 } }, id: 0 });
    host.callBack(channel, { message: { event: 'Finished' }, id: 3 });
    host.callBack(channel, { message: { event: 'Progress', data: { chunkLength: 20 } }, id: 2 });
    expect(events).toEqual([
      { event: 'Started', data: { contentLength: 30 } },
      { event: 'Progress', data: { chunkLength: 10 } },
      { event: 'Progress', data: { chunkLength: 20 } },
      { event: 'Finished' },
    ]);
    expect(settled).toBe(false);

    finish.resolve(null);
    await running;
    expect(settled).toBe(true);
  });

  it('rejects with the host text when the download or its check fails', async () => {
    hostOffering(OFFER, Promise.reject('InvalidSignature'));
    const update = await check();
    await expect(update.downloadAndInstall(() => {})).rejects.toBe('InvalidSignature');
  });

  it('close releases the offer by its rid; relaunch asks for a restart without arguments', async () => {
    const host = hostOffering(OFFER);
    const update = await check();
    await update.close();
    await relaunch();

    expect(host.sent.slice(1)).toEqual([
      { cmd: 'plugin:resources|close', args: { rid: OFFER.rid }, options: undefined },
      { cmd: 'plugin:process|restart', args: {}, options: undefined },
    ]);
  });
});
