import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge.js';
import { arch, eol, exeExtension, family, locale, osType, platform, version } from './os.js';

const linux = { eol: '\n', os_type: 'linux', platform: 'linux', family: 'unix', version: '12', arch: 'x86_64', exe_extension: '' };

describe('OS information', () => {
  it('reads the members of the object the host defined', () => {
    window.__HOST_OS_INFO__ = linux;
    try {
      expect([osType(), platform(), family(), version(), arch(), exeExtension(), eol()]).toEqual([
        'linux', 'linux', 'unix', '12', 'x86_64', '', '\n',
      ]);
    } finally {
      delete window.__HOST_OS_INFO__;
    }
  });

  it('fails clearly when the page runs without the host', () => {
    expect(() => osType()).toThrow('window.__HOST_OS_INFO__ is not available');
  });

  it('asks the host for the locale', async () => {
    const host = installFakeBridge({ answer: (cmd) => (cmd === 'plugin:os|locale' ? 'ru-RU' : null) });
    await expect(locale()).resolves.toBe('ru-RU');
    expect(host.sent).toEqual([{ cmd: 'plugin:os|locale', args: {}, options: undefined }]);
  });
});
