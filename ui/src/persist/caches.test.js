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
    ['titles', 'animes.json', cacheTitle, cacheTitles, (id, name = `t${id}`) => ({ id, titles: { russian: name } })],
    ['users', 'users.json', cacheUser, cacheUsers, (id, name = `u${id}`) => ({ id, username: name })],
  ])('%s in %s', (_, filename, cacheOne, cacheMany, record) => {
    it('a list adds only records not yet cached, in front, and never refreshes cached ones', async () => {
      const host = installHostFiles({ [filename]: file([record(1, 'old one'), record(2, 'old two')]) });

      await cacheMany([record(2, 'new two'), record(3), record(4), record(3, 'repeat')]);

      expect(host.json(filename)).toEqual([record(3), record(4), record(1, 'old one'), record(2, 'old two')]);
    });

    it('a single record replaces the cached one of its id and goes to the end', async () => {
      const host = installHostFiles({ [filename]: file([record(1), record(2, 'old'), record(3), record(2, 'older')]) });

      await cacheOne(record(2, 'fresh'));

      expect(host.json(filename)).toEqual([record(1), record(3), record(2, 'fresh')]);
    });

    it.each([
      ['a missing file', {}],
      ['a file that is no JSON', { [filename]: '[{"id": 1' }],
      ['a file that is no list', { [filename]: '{"id": 1}' }],
    ])('with %s the cache starts from an empty list', async (__, files) => {
      const host = installHostFiles(files);
      await cacheMany([record(5)]);
      await cacheOne(record(6));
      expect(host.json(filename)).toEqual([record(5), record(6)]);
    });

    it.each([[undefined], [null], [{}]])('caching the empty record %j writes nothing', async (record) => {
      const host = installHostFiles();
      await cacheOne(record);
      expect(host.writes(filename)).toEqual([]);
    });

    it('overlapping updates keep every record', async () => {
      const host = installHostFiles({ [filename]: file([record(1)]) });
      await Promise.all([cacheMany([record(2)]), cacheMany([record(3)]), cacheOne(record(1, 'fresh')), cacheMany([record(4)])]);
      expect(host.json(filename).map((r) => r.id).sort()).toEqual([1, 2, 3, 4]);
      expect(host.json(filename).find((r) => r.id === 1)).toEqual(record(1, 'fresh'));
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

  // A record a page cannot show (a name or level that is an object) is never handed out; the
  // service's answer takes its place in the file, and a list's next write leaves it out.
  describe.each([
    [
      'titles',
      'animes.json',
      (id) => ({ id, titles: { russian: `Тайтл ${id}` } }),
      (id) => ({ id, titles: { russian: { text: 'broken' } } }),
      getCachedTitle,
      2,
      cacheTitle,
      cacheTitles,
    ],
    [
      'users',
      'users.json',
      (id) => ({ id, username: id, level: 1 }),
      (id) => ({ id, username: id, level: { value: 1 } }),
      getCachedUser,
      'two',
      cacheUser,
      cacheUsers,
    ],
  ])('malformed %s in %s', (_, filename, good, broken, getCached, key, cacheOne, cacheMany) => {
    const id = key;
    const other = typeof key === 'number' ? 1 : 'one';
    const third = typeof key === 'number' ? 3 : 'three';

    it('are not found, and the fresh record replaces them', async () => {
      const host = installHostFiles({ [filename]: file([good(other), broken(id)]) });
      expect(await getCached(key)).toBeFalsy();

      await cacheOne(good(id));
      expect(host.json(filename)).toEqual([good(other), good(id)]);
      expect(await getCached(key)).toEqual(good(id));
    });

    it('are dropped by a list, which adds the fresh record in their place', async () => {
      const host = installHostFiles({ [filename]: file([broken(id), good(other), 'no record']) });
      await cacheMany([good(id)]);
      expect(host.json(filename)).toEqual([good(id), good(other)]);

      const again = installHostFiles({ [filename]: file([broken(id), good(other)]) });
      await cacheMany([good(other)]); // nothing new: the file is still written without the broken one
      expect(again.json(filename)).toEqual([good(other)]);
      await cacheMany([good(third), broken(third)]);
      expect(again.json(filename).map((r) => r.id)).toEqual([third, other]);
    });
  });
});
