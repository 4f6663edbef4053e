import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge.js';
import { getVersion } from './app.js';
import { invoke } from './invoke.js';
import { close, minimize, setFullscreen, setMiniPlayer, toggleMaximize, unmaximize } from './window.js';

describe('window and app commands', () => {
  it.each([
    ['minimize', minimize, 'plugin:window|minimize', { label: 'main' }],
    ['toggleMaximize', toggleMaximize, 'plugin:window|toggle_maximize', { label: 'main' }],
    ['unmaximize', unmaximize, 'plugin:window|unmaximize', { label: 'main' }],
    ['close', close, 'plugin:window|close', { label: 'main' }],
    ['setFullscreen(true)', () => setFullscreen(true), 'plugin:window|set_fullscreen', { label: 'main', value: true }],
    ['setFullscreen(false)', () => setFullscreen(false), 'plugin:window|set_fullscreen', { label: 'main', value: false }],
    ['setMiniPlayer(true)', () => setMiniPlayer(true), 'plugin:window|set_mini_player', { label: 'main', on: true }],
    ['setMiniPlayer(false)', () => setMiniPlayer(false), 'plugin:window|set_mini_player', { label: 'main', on: false }],
    ['getVersion', getVersion, 'plugin:app|version', {}],
  ])('%s calls %s', async (_, call, cmd, args) => {
    const host = installFakeBridge();
    await call();
    expect(host.sent).toEqual([{ cmd, args, options: undefined }]);
  });

  it('getVersion resolves with the version the host answers', async () => {
    installFakeBridge({ answer: (cmd) => (cmd === 'plugin:app|version' ? '0.5.3' : null) });
    await expect(getVersion()).resolves.toBe('0.5.3');
  });

  it('setFullscreen and setMiniPlayer refuse a value that is not true or false', async () => {
    const host = installFakeBridge();
    await expect(setFullscreen('yes')).rejects.toThrow(TypeError);
    await expect(setMiniPlayer(1)).rejects.toThrow(TypeError);
    expect(host.sent).toEqual([]);
  });
});

describe('invoke', () => {
  it('passes arguments and options through and resolves with the result', async () => {
    const host = installFakeBridge({ answer: (cmd, args) => ({ echoed: args.filename }) });
    const result = await invoke('read_json', { filename: 'home_1.json' }, { headers: { a: 'b' } });
    expect(result).toEqual({ echoed: 'home_1.json' });
    expect(host.bridge.invoke).toHaveBeenCalledWith('read_json', { filename: 'home_1.json' }, { headers: { a: 'b' } });
  });

  it('rejects with the host error text unchanged', async () => {
    installFakeBridge({
      answer: () => {
        throw 'Файл не найден';
      },
    });
    await expect(invoke('read_json', { filename: 'missing.json' })).rejects.toBe('Файл не найден');
  });

  it('rejects with a clear error when the page runs without the host bridge', async () => {
    await expect(invoke('plugin:app|version')).rejects.toThrow('window.__HOST_BRIDGE__ is not available');
  });
});
