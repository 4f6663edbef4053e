// Saved watch positions per user: one save per title and episode, the newest
// replacing the older one. Demo users start with a history so the library and the
// resume button have something to show; POST /__test/reset brings it back. With a state
// folder the saves outlast a restart.
import { expect, keptPart } from '../kept/parts.js';
import { findUserById, findUserByName } from '../users/demoUsers.js';
import { findTitle } from './titles.js';

const seedClock = Date.parse('2025-11-20T20:00:00.000Z');
const hour = 60 * 60 * 1000;

// [username, title id, episode, seconds, translation], newest first.
const seeds = [
  ['demo', 5, 3, 65, 'AniDUB'],
  ['demo', 1, 12, 713, 'AniLibria.TV'],
  ['demo', 2, 4, 1204, 'Studio Band'],
  ['demo', 8, 1, 300, 'AniDUB'],
  ['demo', 3, 1, 4211, 'ТО Дубляжная'],
  ['demo', 14, 7, 88, 'AniLibria.TV'],
  ['demo', 20, 2, 640, 'Studio Band'],
  ['demo', 29, 1, 2710, 'AniDUB'],
  ['demo', 12, 5, 901, 'Светлая гавань'],
  ['demo', 19, 9, 1100, 'AniDUB'],
  ['demo', 36, 11, 420, 'Studio Band'],
  ['demo', 4, 3, 15, 'AniLibria.TV'],
  ['demo', 11, 6, 1300, 'ТО Дубляжная'],
  ['demo', 17, 2, 77, 'AniDUB'],
  ['demo', 24, 20, 1399, 'Studio Band'],
  ['demo', 9, 24, 1380, 'AniLibria.TV'],
  ['demo', 7, 13, 1290, 'AniDUB'],
  ['demo', 25, 1, 5, 'AniDUB'],
  ['demo', 26, 8, 610, 'Субтитры'],
  ['demo', 38, 12, 1402, 'Studio Band'],
  ['demo', 5, 2, 1420, 'AniDUB'], // an older episode of title 5: the newer one wins
  ['mira', 20, 8, 1310, 'Studio Band'],
  ['mira', 3, 1, 600, 'AniDUB'],
  ['mira', 41, 17, 950, 'AniLibria.TV'],
];

const DEFAULT_DURATION = 1440;

export function createSaveStore({ onChange = () => {} } = {}) {
  const byUser = new Map(); // user id -> [save]
  let nextId = 1;

  function record(userId, save) {
    const saved = add(userId, save);
    onChange();
    return saved;
  }

  function add(userId, { animeId, number, translation, time, duration, at }) {
    if (typeof userId !== 'string' || userId === '') throw new TypeError('a save needs the user id');
    if (!Number.isInteger(animeId) || !Number.isInteger(number) || number < 1) {
      throw new TypeError('a save needs a whole title id and an episode number from 1');
    }
    const list = (byUser.get(userId) ?? []).filter((s) => !(s.episode.anime_id === animeId && s.episode.number === number));
    const save = {
      id: nextId++,
      episode: { ID: animeId * 1000 + number, anime_id: animeId, number },
      translation: translation ?? null,
      time,
      duration: duration ?? null,
      updated_at: new Date(at ?? Date.now()).toISOString(),
    };
    list.push(save);
    byUser.set(userId, list);
    return save;
  }

  const newestFirst = (list) => [...list].sort((a, b) => b.updated_at.localeCompare(a.updated_at) || b.id - a.id);

  function seed() {
    byUser.clear();
    nextId = 1;
    seeds.forEach(([username, animeId, number, time, translation], i) => {
      const user = findUserByName(username);
      if (!user || !findTitle(animeId)) throw new Error(`save seed ${i} names an unknown user or title`);
      add(user.id, { animeId, number, time, translation, duration: DEFAULT_DURATION, at: seedClock - i * hour });
    });
  }

  seed();
  return {
    record,
    reset() {
      seed();
      onChange();
    },
    snapshot: () => ({ nextId, byUser: Object.fromEntries(byUser) }),
    restore(value) {
      expect(Number.isInteger(value?.nextId) && value.byUser !== null && typeof value.byUser === 'object', '{ nextId, byUser }');
      for (const [userId, list] of Object.entries(value.byUser)) {
        expect(findUserById(userId) && Array.isArray(list), `the saves of a demo user, got user ${userId}`);
        for (const s of list) expect(Number.isInteger(s?.id) && Number.isInteger(s.episode?.anime_id) && typeof s.updated_at === 'string', 'a save');
      }
      byUser.clear();
      for (const [userId, list] of Object.entries(value.byUser)) byUser.set(userId, list);
      nextId = value.nextId;
    },
    /** The user's saves of one title, newest first, at most `size`. */
    forTitle: (userId, animeId, size) =>
      newestFirst((byUser.get(userId) ?? []).filter((s) => s.episode.anime_id === animeId)).slice(0, size),
    /** Ids of the titles the user watched, the most recently watched first, each once. */
    recentTitleIds(userId) {
      const ids = [];
      for (const save of newestFirst(byUser.get(userId) ?? [])) {
        if (!ids.includes(save.episode.anime_id)) ids.push(save.episode.anime_id);
      }
      return ids;
    },
  };
}

// The service's one store, shared with the areas that record saves.
const savesChanged = keptPart('saves', { snapshot: () => saves.snapshot(), restore: (value) => saves.restore(value) });
export const saves = createSaveStore({ onChange: () => savesChanged() });
