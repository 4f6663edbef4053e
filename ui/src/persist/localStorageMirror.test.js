import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installHostFiles } from '../test/hostFiles.js';
import { readJsonItem, restoreLocalStorage, setPersistentItem } from './localStorageMirror.js';

const storageContents = () => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)]));

describe('localStorage mirror', () => {
  beforeEach(() => {
    localStorage.clear();
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });

  it('setPersistentItem writes the key and then the whole localStorage to local-storage.json', async () => {
    const host = installHostFiles();
    localStorage.setItem('volume', '40'); // written earlier, not through the mirror

    setPersistentItem('fav_trans', 'AniDUB');
    setPersistentItem('skipTime', 85);
    setPersistentItem('fav_trans', 'Студийная Банда');
    await vi.waitFor(() => expect(host.writes('local-storage.json')).toHaveLength(3));

    const expected = { volume: '40', fav_trans: 'Студийная Банда', skipTime: '85' };
    expect(storageContents()).toEqual(expected);
    expect(host.json('local-storage.json')).toEqual(expected);
    expect(host.files.get('local-storage.json')).toBe(JSON.stringify(expected, null, 2));
    // Each write is a complete copy of that moment.
    expect(JSON.parse(host.writes('local-storage.json')[0].args.data)).toEqual({ volume: '40', fav_trans: 'AniDUB' });
  });

  it('setPersistentItem keeps the value in localStorage when the host cannot write', async () => {
    installHostFiles({}, { fail: { write_json: 'Отказано в доступе. (os error 5)' } });
    expect(() => setPersistentItem('player_alt_conn', 'true')).not.toThrow();
    expect(localStorage.getItem('player_alt_conn')).toBe('true');
    await vi.waitFor(() => expect(console.error).toHaveBeenCalledWith('Ошибка сохранения:', 'Отказано в доступе. (os error 5)'));
  });

  it('restoreLocalStorage sets every member of the file and keeps keys the file lacks', async () => {
    installHostFiles({ 'local-storage.json': JSON.stringify({ volume: '20', skips_category: 'all' }, null, 2) });
    localStorage.setItem('volume', '75');
    localStorage.setItem('fav_trans', 'AniDUB');

    await restoreLocalStorage();

    expect(storageContents()).toEqual({ volume: '20', skips_category: 'all', fav_trans: 'AniDUB' });
  });

  it.each([
    ['missing', {}],
    ['not JSON', { 'local-storage.json': '{"volume": "20"' }],
    ['a JSON list', { 'local-storage.json': '["volume"]' }],
    ['JSON null', { 'local-storage.json': 'null' }],
  ])('restoreLocalStorage with a document that is %s leaves localStorage untouched', async (_, files) => {
    const host = installHostFiles(files);
    localStorage.setItem('volume', '75');

    await expect(restoreLocalStorage()).resolves.toBeUndefined();

    expect(storageContents()).toEqual({ volume: '75' });
    expect(console.error).toHaveBeenCalled();
    expect(host.writes('local-storage.json')).toEqual([]);
  });

  it('restoreLocalStorage skips members that are not texts instead of storing "[object Object]"', async () => {
    installHostFiles({ 'local-storage.json': '{"volume": {"v": 1}, "fav_trans": "AniDUB"}' });
    await restoreLocalStorage();
    expect(storageContents()).toEqual({ fav_trans: 'AniDUB' });
  });

  it.each([
    ['valid JSON', '[{"anime_id": 1}]', [{ anime_id: 1 }], false],
    ['an absent key', null, null, false],
    ['invalid JSON', '[{"anime_id": 1', null, true],
  ])('readJsonItem of %s', (_, stored, expected, logs) => {
    if (stored !== null) localStorage.setItem('search_recent', stored);
    expect(readJsonItem('search_recent')).toEqual(expected);
    expect(console.error).toHaveBeenCalledTimes(logs ? 1 : 0);
  });
});
