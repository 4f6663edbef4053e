import { describe, expect, it } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge.js';
import { openPath } from './opener.js';
import { updateRichPresence } from './presence.js';
import { readJson, writeJson } from './store.js';

describe('JSON store, presence and opener commands', () => {
  it.each([
    ['readJson', () => readJson('animes.json'), 'read_json', { filename: 'animes.json' }],
    ['writeJson', () => writeJson('users.json', '[\n  1\n]'), 'write_json', { filename: 'users.json', data: '[\n  1\n]' }],
    ['writeJson of empty text', () => writeJson('home_0.json', ''), 'write_json', { filename: 'home_0.json', data: '' }],
    [
      'updateRichPresence',
      () => updateRichPresence({ details: 'Смотрит аниме', stateText: 'Серия 3', largeImage: 'your_image_key' }),
      'update_rich_presence',
      { details: 'Смотрит аниме', stateText: 'Серия 3', largeImage: 'your_image_key' },
    ],
    ['openPath', () => openPath('http://127.0.0.1:47380/site/premium'), 'plugin:opener|open_path', { path: 'http://127.0.0.1:47380/site/premium' }],
  ])('%s sends %s with exactly its named arguments', async (_, call, cmd, args) => {
    const host = installFakeBridge();
    await call();
    expect(host.sent).toEqual([{ cmd, args, options: undefined }]);
  });

  it('readJson resolves with the text as the host gives it, and rejects with the host text', async () => {
    installFakeBridge({ answer: (cmd, { filename }) => (filename === 'a.json' ? '{\n  "x": 1\n}' : Promise.reject('Файл не найден')) });
    await expect(readJson('a.json')).resolves.toBe('{\n  "x": 1\n}');
    await expect(readJson('b.json')).rejects.toBe('Файл не найден');
  });
});
