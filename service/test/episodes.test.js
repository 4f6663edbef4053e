import { test, before, after, beforeEach, describe } from 'node:test';
import assert from 'node:assert/strict';
import { startTestService } from './helpers.js';
import { saves } from '../src/catalogue/saves.js';
import { findUserByName } from '../src/users/demoUsers.js';

let svc;
before(async () => {
  svc = await startTestService();
});
after(() => svc.close());
beforeEach(() => svc.reset());

async function get(path, token) {
  const res = await fetch(`${svc.base}${path}`, { headers: token ? { authorization: `Bearer ${token}` } : {} });
  return { status: res.status, body: await res.json() };
}

async function tokenOf(username) {
  const res = await fetch(`${svc.base}/__test/tokens`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ username }),
  });
  return (await res.json()).accessToken;
}

describe('episodes/anime/<id>', () => {
  test('lists the episodes by number, each with its translations', async () => {
    const { status, body } = await get('/api/episodes/anime/5');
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
    assert.deepEqual(await get('/api/episodes/anime/30'), { status: 200, body: [] });
    assert.equal((await get('/api/episodes/anime/999')).status, 404);
    assert.equal((await get('/api/episodes/anime/abc')).status, 400);
  });
});

describe("the signed-in user's saves", () => {
  test('need a live access token', async () => {
    for (const path of ['/api/episodes/saves/recently', '/api/episodes/saves/anime/5?size=1']) {
      assert.equal((await get(path)).status, 401, path);
      assert.equal((await get(path, 'at.not-issued')).status, 401, path);
    }
  });

  test('size=1 answers the newest save of the title: episode 3 at 65 s for demo', async () => {
    const demo = await tokenOf('demo');
    const { status, body } = await get('/api/episodes/saves/anime/5?size=1', demo);
    assert.equal(status, 200);
    assert.equal(body.length, 1);
    assert.deepEqual(body[0].episode, { ID: 5003, anime_id: 5, number: 3 });
    assert.equal(body[0].time, 65);
    // Without size every save of the title comes, newest first.
    assert.deepEqual((await get('/api/episodes/saves/anime/5', demo)).body.map((s) => s.episode.number), [3, 2]);
  });

  test('each user sees only their own history, most recent title first, each title once', async () => {
    const demo = (await get('/api/episodes/saves/recently', await tokenOf('demo'))).body;
    assert.equal(demo.length, 20);
    assert.equal(demo[0], 5);
    assert.equal(new Set(demo).size, demo.length);
    assert.deepEqual((await get('/api/episodes/saves/recently', await tokenOf('mira'))).body, [20, 3, 41]);
    assert.deepEqual((await get('/api/episodes/saves/recently', await tokenOf('sora'))).body, []);
    assert.deepEqual((await get('/api/episodes/saves/anime/5?size=1', await tokenOf('sora'))).body, []);
  });

  test('a new save moves its title to the front; reset brings the demo history back', async () => {
    const demo = await tokenOf('demo');
    saves.record(findUserByName('demo').id, { animeId: 9, number: 2, translation: 'AniDUB', time: 30, duration: 1440 });
    const moved = (await get('/api/episodes/saves/recently', demo)).body;
    assert.deepEqual(moved.slice(0, 2), [9, 5]);
    assert.equal(moved.length, 20);
    await svc.reset();
    assert.equal((await get('/api/episodes/saves/recently', demo)).status, 401, 'reset ends sessions');
    assert.equal((await get('/api/episodes/saves/recently', await tokenOf('demo'))).body[0], 5);
  });

  test('a malformed size or title id is refused', async () => {
    const demo = await tokenOf('demo');
    assert.equal((await get('/api/episodes/saves/anime/5?size=0', demo)).status, 400);
    assert.equal((await get('/api/episodes/saves/anime/x?size=1', demo)).status, 400);
    assert.equal((await get('/api/episodes/saves/anime/999?size=1', demo)).status, 404);
  });
});
