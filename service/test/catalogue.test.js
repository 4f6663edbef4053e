import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';
import { titleData } from '../src/catalogue/titleData.js';

const svc = useTestService({ reset: false });

// The four home lists as the client asks for them, with what each must hold.
const homeLists = [
  ['in rotation', 'anime/filter?size=15&page=0&in_rotate=true', (t) => t.in_rotate === true],
  ['4K', 'anime/filter?size=15&page=0&uhd=true', (t) => t.uhd === true],
  ['ongoing TV from 7', 'anime/filter?size=15&page=0&score_start=7&status=ongoing&kind=tv', (t) => t.score >= 7 && t.status === 'ongoing' && t.kind === 'tv'],
  ['best from 9', 'anime/filter?size=15&page=0&score_start=9', (t) => t.score >= 9],
];

describe('anime/filter', () => {
  for (const [name, path, holds] of homeLists) {
    test(`the home list "${name}" answers matching titles, best first, enough for ten cards`, async () => {
      const { status, body } = await svc.get(`/api/${path}`);
      assert.equal(status, 200);
      assert.ok(body.length >= 10 && body.length <= 15, `${body.length} titles`);
      for (const t of body) assert.ok(holds(t), `title ${t.id} does not belong`);
      const scores = body.map((t) => t.score);
      assert.deepEqual(scores, [...scores].sort((a, b) => b - a));
      // Every matching title of the catalogue is reachable through the pages.
      const expected = titleData.filter((e) => holds({ ...e, in_rotate: e.rotate === true })).length;
      const second = await svc.get(`/api/${path.replace('page=0', 'page=1')}`);
      assert.equal(body.length + second.body.length, Math.min(expected, 30));
      assert.equal(new Set([...body, ...second.body].map((t) => t.id)).size, body.length + second.body.length);
    });
  }

  test('false filters select the other titles and size cuts the page', async () => {
    const { body } = await svc.get('/api/anime/filter?size=3&page=0&uhd=false&in_rotate=false');
    assert.equal(body.length, 3);
    for (const t of body) assert.ok(!t.uhd && !t.in_rotate);
    assert.deepEqual((await svc.get('/api/anime/filter?size=15&page=9')).body, []);
  });

  for (const [query, named] of [
    ['size=0', 'size'],
    ['size=abc', 'size'],
    ['page=-1', 'page'],
    ['uhd=yes', 'uhd'],
    ['in_rotate=1', 'in_rotate'],
    ['score_start=high', 'score_start'],
    ['status=', 'status'],
  ]) {
    test(`a malformed ${query} is refused naming the parameter`, async () => {
      const { status, body } = await svc.get(`/api/anime/filter?${query}`);
      assert.equal(status, 400);
      assert.match(body.error, new RegExp(`"${named}"`));
    });
  }
});

describe('title records', () => {
  test('the catalogue has at least 40 titles shaped as the client reads them, with every variant it must show', async () => {
    const { body } = await svc.get(`/api/anime/ids?ids=${titleData.map((e) => e.id).join(',')}`);
    assert.ok(body.length >= 40);
    for (const t of body) {
      assert.equal(typeof t.id, 'number');
      assert.match(t.titles.russian, /[а-яё]/i, `title ${t.id} has a Russian name`);
      assert.match(t.poster, new RegExp(`^${svc.base}/media/posters/${t.id}\\.jpg$`));
      assert.equal(typeof t.uhd, 'boolean');
      assert.equal(typeof t.banned, 'boolean');
      assert.equal(typeof t.score, 'number');
      assert.equal(typeof t.rating, 'string');
      assert.ok(Array.isArray(t.genres) && t.genres.every((g) => typeof g.name === 'string'));
      assert.equal(typeof t.season, 'string');
    }
    const ratings = new Set(body.map((t) => t.rating));
    for (const r of ['none', 'g', 'pg', 'pg_13', 'r', 'r_plus', 'rx']) assert.ok(ratings.has(r), `rating ${r}`);
    assert.ok(body.some((t) => t.score === 0), 'a title without score');
    assert.ok(body.filter((t) => t.banned).length >= 2, 'banned titles');
    assert.ok(body.some((t) => t.horizontal_poster === ''), 'an empty wide poster');
    assert.ok(body.some((t) => !('horizontal_poster' in t)), 'a title without a wide poster field');
    assert.ok(body.some((t) => !('description' in t)), 'a title without description');
    assert.ok(body.some((t) => t.description === ''), 'an empty description');
    assert.ok(body.filter((t) => /\[character=\d+\][^[]+\[\/character\]/.test(t.description)).length >= 20, 'link markup');
    assert.ok(body.some((t) => t.genres.length === 0), 'a title without genres');
    assert.ok(body.some((t) => !t.season.includes('_')), 'a season without a year');
    assert.ok(new Set(body.map((t) => t.season.split('_')[1]).filter(Boolean)).size >= 8, 'varied years');
  });
});

describe('anime/ids', () => {
  test('answers the titles in the order asked, each once, leaving unknown ids out', async () => {
    const { status, body } = await svc.get('/api/anime/ids?ids=12,3,999,12,7');
    assert.equal(status, 200);
    assert.deepEqual(body.map((t) => t.id), [12, 3, 7]);
  });

  test('an empty list answers an empty list; a malformed id is refused', async () => {
    assert.deepEqual(await svc.get('/api/anime/ids?ids='), { status: 200, body: [] });
    const bad = await svc.get('/api/anime/ids?ids=1,two');
    assert.equal(bad.status, 400);
    assert.match(bad.body.error, /"two"/);
  });
});

describe('anime/search', () => {
  const ids = async (query) => (await svc.get(`/api/anime/search?${query}`)).body.map((t) => t.id);

  test('finds a title by part of its Russian or English name, whatever the case and ё', async () => {
    for (const keyword of ['звёздного', 'ЗВЕЗДНОГО', 'клинок зв', 'starwind', 'Ветра КЛИНОК']) {
      assert.deepEqual(await ids(`keyword=${encodeURIComponent(keyword)}&limit=10&page=0`), [1], keyword);
    }
  });

  test('names that start with the keyword come first; limit and page cut the answer', async () => {
    const all = await ids(`keyword=${encodeURIComponent('по')}&limit=50&page=0`);
    assert.ok(all.length > 3);
    const names = new Map(titleData.map((e) => [e.id, e.russian.toLowerCase()]));
    const leading = all.findIndex((id) => !names.get(id).startsWith('по'));
    assert.ok(all.slice(leading).every((id) => !names.get(id).startsWith('по')), 'leading names come first');
    assert.deepEqual(await ids(`keyword=${encodeURIComponent('по')}&limit=2&page=1`), all.slice(2, 4));
  });

  test('a keyword with & or # is one value; no match and an empty keyword answer nothing', async () => {
    // Split at "&" or "#", the first of these would find title 12 by "кафе" alone.
    assert.deepEqual(await ids(`keyword=${encodeURIComponent('кафе&лунного')}&limit=10&page=0`), []);
    assert.deepEqual(await ids(`keyword=${encodeURIComponent('кафе#лунного')}&limit=10&page=0`), []);
    assert.deepEqual(await ids(`keyword=${encodeURIComponent('клинок&ветра')}&limit=10&page=0`), [1]);
    assert.deepEqual(await ids('keyword=qwertyuiop&limit=10&page=0'), []);
    assert.deepEqual(await ids('keyword=&limit=10&page=0'), []);
    assert.equal((await svc.get('/api/anime/search?keyword=a&limit=0')).status, 400);
  });
});
