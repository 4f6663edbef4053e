import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge.js';
import { openPath } from './links.js';

describe('openPath', () => {
  it('asks the host opener and swallows its refusal', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const host = installFakeBridge({
      answer: () => {
        throw 'Not allowed to open path http://evil.example/';
      },
    });
    await expect(openPath('http://evil.example/')).resolves.toBeUndefined();
    expect(host.sent).toEqual([{ cmd: 'plugin:opener|open_path', args: { path: 'http://evil.example/' }, options: undefined }]);
    expect(console.error).toHaveBeenCalledTimes(1);
  });
});
