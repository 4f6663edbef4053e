import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installHostFiles } from '../test/hostFiles.js';
import { cacheTitle, cacheTitles, cacheUser, cacheUsers, getCachedTitle, getCachedUser } from './caches.js';

const title = (id, name = `t${id}`) => ({ id, name });
const user = (id, username) => ({ id, username, level: 1 });
const file = (records) => JSON.stringify(records, null, 2);

describe('title and user caches', () => {
  beforeEach(() => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.spyOn(console, 'error').mockImplementation(() => {});
  });

  // Each cache behaves the same on its own file.
  describe.each([
    ['titles', 'animes.json', cacheTitle, cacheTitles],
    ['users', 'users.json', cacheUser, cacheUsers],
  ])('%s in %s', (_, filename, cacheOne, cacheMany) => {
    it('a list adds only records not yet cached, in front, and never refreshes cached ones', async () => {
      const host = installHostFiles({ [filename]: file([title(1, 'old one'), title(2, 'old two')]) });

      await cacheMany([title(2, 'new two'), title(3), title(4), title(3, 'repeat')]);

      expect(host.json(filename)).toEqual([title(3), title(4), title(1, 'old one'), title(2, 'old two')]);
    });

    it('a single record replaces the cached one of its id and goes to the end', async () => {
      const host = installHostFiles({ [filename]: file([title(1), title(2, 'old'), title(3), title(2, 'older')]) });

      await cacheOne(title(2, 'fresh'));

      expect(host.json(filename)).toEqual([title(1), title(3), title(2, 'fresh')]);
    });

    it.each([
      ['a missing file', {}],
      ['a file that is no JSON', { [filename]: '[{"id": 1' }],
      ['a file that is no list', { [filename]: '{"id": 1}' }],
    ])('with %s the cache starts from an empty list', async (__, files) => {
      const host = installHostFiles(files);
      await cacheMany([title(5)]);
      await cacheOne(title(6));
      expect(host.json(filename)).toEqual([title(5), title(6)]);
    });

    it.each([[undefined], [null], [{}]])('caching the empty record %j writes nothing', async (record) => {
      const host = installHostFiles();
      await cacheOne(record);
      expect(host.writes(filename)).toEqual([]);
    });

    it('overlapping updates keep every record', async () => {
      const host = installHostFiles({ [filename]: file([title(1)]) });
      await Promise.all([cacheMany([title(2)]), cacheMany([title(3)]), cacheOne(title(1, 'fresh')), cacheMany([title(4)])]);
      expect(host.json(filename).map((r) => r.id).sort()).toEqual([1, 2, 3, 4]);
      expect(host.json(filename).find((r) => r.id === 1)).toEqual(title(1, 'fresh'));
    });

    it('refuses a list that is not a list', async () => {
      const host = installHostFiles();
      await expect(cacheMany({ id: 1 })).rejects.toThrow(TypeError);
      expect(host.writes(filename)).toEqual([]);
    });
  });

  it('getCachedTitle matches the id exactly, without type conversion', async () => {
    installHostFiles({ 'animes.json': file([title(5, 'five'), title('6', 'six')]) });
    await expect(getCachedTitle(5)).resolves.toEqual(title(5, 'five'));
    await expect(getCachedTitle('5')).resolves.toBeUndefined();
    await expect(getCachedTitle(6)).resolves.toBeUndefined();
  });

  it('getCachedTitle gives nothing when the file cannot be read', async () => {
    installHostFiles({}, { fail: { read_json: 'Не удалось получить путь к AppData' } });
    await expect(getCachedTitle(5)).resolves.toBeUndefined();
  });

  it.each([
    ['an id (it contains "-")', '0b4e-0002', user('0b4e-0002', 'mira')],
    ['a user name', 'mira', user('0b4e-0002', 'mira')],
    ['a user name that matches no record', 'nobody', null],
    ['an id that matches no record', 'ffff-0000', null],
    ['a name that only some record\'s id equals', 'kai', null],
  ])('getCachedUser by %s', async (_, key, expected) => {
    const users = [user('0b4e-0001', 'demo'), user('0b4e-0002', 'mira'), user('kai', 'someone')];
    installHostFiles({ 'users.json': file(users) });
    await expect(getCachedUser(key)).resolves.toEqual(expected);
    expect(console.log).toHaveBeenCalledWith(users);
  });

  it('getCachedUser gives null when the file is missing', async () => {
    installHostFiles();
    await expect(getCachedUser('mira')).resolves.toBeNull();
  });
});
