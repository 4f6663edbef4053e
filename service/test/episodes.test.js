import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';
import { saves } from '../src/catalogue/saves.js';
import { findUserByName } from '../src/users/demoUsers.js';

const svc = useTestService();

const tokenOf = (username) => svc.accessToken(username);

describe('episodes/anime/<id>', () => {
  test('lists the episodes by number, each with its translations', async () => {
    const { status, body } = await svc.get('/api/episodes/anime/5');
    assert.equal(status, 200);
    assert.deepEqual(body.map((e) => e.number), [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
    for (const e of body) {
      assert.equal(e.anime_id, 5);
      assert.equal(e.ID, 5000 + e.number);
      assert.match(e.picture, /\/media\/posters\/wide\/5\.jpg$/);
      assert.ok(e.translations.length >= 1);
      for (const { translation } of e.translations) {
        assert.equal(typeof translation.title, 'string');
        assert.ok(['voice', 'subtitles'].includes(translation.note));
      }
    }
    const counts = body.map((e) => e.translations.length);
    assert.ok(counts[0] > counts[counts.length - 1], 'the newest episode has fewer translations than the first');
  });

  test('an announced title has no episodes; unknown and malformed ids are refused', async () => {
    assert.deepEqual(await svc.get('/api/episodes/anime/30'), { status: 200, body: [] });
    assert.equal((await svc.get('/api/episodes/anime/999')).status, 404);
    assert.equal((await svc.get('/api/episodes/anime/abc')).status, 400);
  });
});

describe("the signed-in user's saves", () => {
  test('need a live access token', async () => {
    for (const path of ['/api/episodes/saves/recently', '/api/episodes/saves/anime/5?size=1']) {
      assert.equal((await svc.get(path)).status, 401, path);
      assert.equal((await svc.get(path, 'at.not-issued')).status, 401, path);
    }
  });

  test('size=1 answers the newest save of the title: episode 3 at 65 s for demo', async () => {
    const demo = await tokenOf('demo');
    const { status, body } = await svc.get('/api/episodes/saves/anime/5?size=1', demo);
    assert.equal(status, 200);
    assert.equal(body.length, 1);
    assert.deepEqual(body[0].episode, { ID: 5003, anime_id: 5, number: 3 });
    assert.equal(body[0].time, 65);
    // Without size every save of the title comes, newest first.
    assert.deepEqual((await svc.get('/api/episodes/saves/anime/5', demo)).body.map((s) => s.episode.number), [3, 2]);
  });

  test('each user sees only their own history, most recent title first, each title once', async () => {
    const demo = (await svc.get('/api/episodes/saves/recently', await tokenOf('demo'))).body;
    assert.equal(demo.length, 20);
    assert.equal(demo[0], 5);
    assert.equal(new Set(demo).size, demo.length);
    assert.deepEqual((await svc.get('/api/episodes/saves/recently', await tokenOf('mira'))).body, [20, 3, 41]);
    assert.deepEqual((await svc.get('/api/episodes/saves/recently', await tokenOf('sora'))).body, []);
    assert.deepEqual((await svc.get('/api/episodes/saves/anime/5?size=1', await tokenOf('sora'))).body, []);
  });

  test('a new save moves its title to the front; reset brings the demo history back', async () => {
    const demo = await tokenOf('demo');
    saves.record(findUserByName('demo').id, { animeId: 9, number: 2, translation: 'AniDUB', time: 30, duration: 1440 });
    const moved = (await svc.get('/api/episodes/saves/recently', demo)).body;
    assert.deepEqual(moved.slice(0, 2), [9, 5]);
    assert.equal(moved.length, 20);
    await svc.reset();
    assert.equal((await svc.get('/api/episodes/saves/recently', demo)).status, 401, 'reset ends sessions');
    assert.equal((await svc.get('/api/episodes/saves/recently', await tokenOf('demo'))).body[0], 5);
  });

  test('a malformed size or title id is refused', async () => {
    const demo = await tokenOf('demo');
    assert.equal((await svc.get('/api/episodes/saves/anime/5?size=0', demo)).status, 400);
    assert.equal((await svc.get('/api/episodes/saves/anime/x?size=1', demo)).status, 400);
    assert.equal((await svc.get('/api/episodes/saves/anime/999?size=1', demo)).status, 404);
  });
});

describe('skips/find/<id>/<episode>', () => {
  test("lists the episode's moments per translation, some moderated", async () => {
    const { status, body } = await svc.get('/api/skips/find/1/1');
    assert.equal(status, 200);
    const anilibria = body.filter((s) => s.translation === 'AniLibria.TV');
    assert.deepEqual(
      anilibria.map(({ from, to, moderated, momentType }) => [from, to, moderated, momentType]),
      [[8, 26, true, 'Опенинг'], [34, 44, false, 'Рекап'], [1330, 1420, true, 'Эндинг']],
    );
    assert.ok(body.some((s) => s.translation === 'AniDUB'), 'another translation of the same episode has its own');
    assert.equal(new Set(body.map((s) => s.id)).size, body.length, 'ids are unique');

    const ordinary = (await svc.get('/api/skips/find/5/2')).body;
    const { body: episodes } = await svc.get('/api/episodes/anime/5');
    const titles = episodes[1].translations.map((t) => t.translation.title);
    assert.deepEqual([...new Set(ordinary.map((s) => s.translation))], titles, 'every translation of the episode');
  });

  test('an unknown title or episode is 404', async () => {
    for (const path of ['/api/skips/find/999/1', '/api/skips/find/1/0', '/api/skips/find/1/99', '/api/skips/find/1/x']) {
      assert.equal((await svc.get(path)).status, 404, path);
    }
  });
});

describe('episodes/saves/save', () => {
  const post = async (body, token) => {
    const res = await fetch(`${svc.base}/api/episodes/saves/save`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) },
      body: typeof body === 'string' ? body : JSON.stringify(body),
    });
    return { status: res.status, body: await res.json() };
  };

  test("a save becomes the title's newest progress and its title the most recent", async () => {
    const token = await tokenOf('mira');
    const saved = await post({ anime_id: 7, number: 3, translation: 'AniDUB', time: 601, duration: 1440 }, token);
    assert.equal(saved.status, 201);
    const { body: progress } = await svc.get('/api/episodes/saves/anime/7?size=1', token);
    assert.deepEqual(
      progress.map((s) => [s.episode.anime_id, s.episode.number, s.translation, s.time, s.duration]),
      [[7, 3, 'AniDUB', 601, 1440]],
    );
    assert.equal((await svc.get('/api/episodes/saves/recently', token)).body[0], 7);
    // Without a translation, and with no duration yet.
    assert.equal((await post({ anime_id: 7, number: 4, time: 0, duration: null }, token)).status, 201);
  });

  test('is refused without a session and for a malformed body', async () => {
    assert.equal((await post({ anime_id: 7, number: 3, time: 1, duration: 2 })).status, 401);
    const token = await tokenOf('mira');
    const bad = [
      '{',
      [],
      { number: 3, time: 1, duration: 2 },
      { anime_id: 7, number: 3.5, time: 1, duration: 2 },
      { anime_id: 7, number: 3, translation: 5, time: 1, duration: 2 },
      { anime_id: 7, number: 3, time: -1, duration: 2 },
      { anime_id: 7, number: 3, time: 1, duration: 'long' },
    ];
    for (const body of bad) assert.equal((await post(body, token)).status, 400, JSON.stringify(body));
    assert.equal((await post({ anime_id: 999, number: 1, time: 1, duration: 2 }, token)).status, 404);
    assert.equal((await post({ anime_id: 7, number: 99, time: 1, duration: 2 }, token)).status, 404);
  });
});
