import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge.js';
import { setRichPresence } from './richPresence.js';

describe('setRichPresence', () => {
  beforeEach(() => {
    localStorage.clear();
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });

  // Value of "discord_rich_presence_disabled" -> whether the host is asked.
  it.each([
    [null, true],
    ['', true],
    ['1', true],
    ['true', false],
    ['no', false],
  ])('with the switch holding %j the host is asked: %s', async (stored, asked) => {
    const host = installFakeBridge({ answer: () => 'ok' });
    if (stored !== null) localStorage.setItem('discord_rich_presence_disabled', stored);

    await setRichPresence('Смотрит аниме в 4К', 'на 127.0.0.1');

    expect(host.sent).toEqual(
      asked
        ? [{
            cmd: 'update_rich_presence',
            args: { details: 'Смотрит аниме в 4К', stateText: 'на 127.0.0.1', largeImage: 'your_image_key' },
            options: undefined,
          }]
        : [],
    );
    expect(console.log.mock.calls).toEqual(asked ? [['ok']] : []);
  });

  it('logs a host failure and resolves', async () => {
    installFakeBridge({
      answer: () => {
        throw 'Discord RPC client is not initialized';
      },
    });
    await expect(setRichPresence('a', 'b')).resolves.toBeUndefined();
    expect(console.error).toHaveBeenCalledWith('Ошибка обновления Rich Presence:', 'Discord RPC client is not initialized');
  });
});
