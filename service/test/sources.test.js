// The stream-source API, the availability list and the showcase title's episodes.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';
import { createService } from '../src/app.js';

const svc = useTestService();

const tokenOf = (username, extra = {}) => svc.accessToken(username, extra);

const uploadsPath = (episode, translation, titleId = 1) =>
  `/sources/kodik/additional/${titleId}/${episode}?translation=${encodeURIComponent(translation)}&alt=`;
const outsidePath = (episode, translation, source, titleId = 1) =>
  `/sources/videos/sources/${titleId}/${episode}?translation=${encodeURIComponent(translation)}&source=${source}&ip=1.1.1.1&rnd=42`;

// What a src names, shortened: the media path after /media/ ("hls/720" for a
// playlist), or the text itself.
const mediaPrefix = () => `${svc.base}/media/`;
const short = (src) => (src.startsWith(mediaPrefix()) ? src.slice(mediaPrefix().length).replace(/\/index\.m3u8$/, '') : src);
const hls = (quality) => `hls/${quality}`;

// The client's lookup rules, to show which of its steps each documented case reaches.
const has = (options, qualities) => options.some((o) => qualities.includes(Number(o.quality)));
function stepsReached(translation, uploads, anilibria) {
  const steps = ['uploads'];
  const runsAnilibria = translation.toLowerCase() === 'anilibria.tv' && !has(uploads, [720, 1080]);
  if (runsAnilibria) steps.push('anilibria');
  if (!has([...uploads, ...(runsAnilibria ? anilibria : [])], [576, 720, 1080])) steps.push('kodik');
  return steps;
}

describe('the showcase title 1: which lookup steps each case reaches, and what they find', () => {
  // [episode, translation, steps, uploads "quality uploader src", anilibria, kodik] for a Premium caller.
  const cases = [
    [1, 'AniLibria.TV', ['uploads'], ['1080 kagami hls/1080', '720 kagami hls/720', '1080 tsubaki hls/1080']],
    [2, 'AniLibria.TV', ['uploads', 'anilibria'], ['576 tsubaki hls/576'], ['720', '480']],
    [3, 'AniLibria.TV', ['uploads', 'anilibria'], ['576 tsubaki hls/576'], []],
    [4, 'AniLibria.TV', ['uploads', 'anilibria', 'kodik'], [], ['480'], ['1080', '720']],
    [5, 'ANILIBRIA.TV', ['uploads', 'anilibria'], ['576 tsubaki hls/576'], ['720', '480']],
    [1, 'Studio Band', ['uploads', 'kodik'], ['480 hikari hls/480', '360 hikari hls/360'], undefined, ['720', '480']],
    [1, 'Светлая гавань', ['uploads', 'kodik'], [], undefined, []],
    [1, 'Лис & Ко #2 + друзья', ['uploads'], ['720 hikari hls/720']],
    [6, 'AniDUB', ['uploads'], ['720 hikari mp4/720.mp4', '480 hikari mp4/720.mp4?download=0']],
    [3, 'ТО Дубляжная', ['uploads'], ['1080 kagami ', '720 kagami hls/720']],
    [12, 'AniDUB', ['uploads'], ['1080 kagami hls/1080', '720 kagami hls/720', '480 hikari hls/480', '2160 tsubaki hls/1080']],
    // Ordinary rules elsewhere in the title.
    [7, 'AniLibria.TV', ['uploads'], ['1080 kagami hls/1080', '720 kagami hls/720', '480 hikari hls/480']],
    [7, 'Субтитры', ['uploads'], ['720 hikari hls/720', '480 hikari hls/480']],
  ];
  for (const [episode, translation, steps, uploads, anilibria, kodik] of cases) {
    test(`episode ${episode}, "${translation}": ${steps.join(' + ')}`, async () => {
      const mira = await tokenOf('mira');
      const a = await svc.get(uploadsPath(episode, translation), mira);
      assert.equal(a.status, 200);
      assert.deepEqual(a.body.map((u) => `${u.quality} ${u.uploader} ${short(u.src)}`), uploads);
      for (const item of a.body) {
        assert.equal(item.translation, translation);
        assert.equal(item.anime_id, 1);
        assert.equal(item.episode, episode);
        assert.equal(typeof item.quality, 'number');
      }
      const b = await svc.get(outsidePath(episode, translation, 'anilibria.tv'));
      const c = await svc.get(outsidePath(episode, translation, 'kodik'));
      assert.deepEqual(stepsReached(translation, a.body, b.body), steps);
      if (anilibria) assert.deepEqual(b.body.map((o) => o.quality), anilibria);
      if (kodik) assert.deepEqual(c.body.map((o) => o.quality), kodik);
      for (const [answer, name] of [[b, 'AniLibria'], [c, 'Kodik']]) {
        assert.equal(answer.status, 200);
        for (const o of answer.body) assert.deepEqual(o, { quality: o.quality, src: `${mediaPrefix()}hls/${o.quality}/index.m3u8`, srcName: name });
      }
    });
  }

  test('a translation the episode does not list, or an episode the title does not have, finds nothing', async () => {
    for (const path of [uploadsPath(11, 'Studio Band'), uploadsPath(1, 'Лис '), uploadsPath(25, 'AniDUB'), outsidePath(1, 'Лис ', 'kodik')]) {
      assert.deepEqual(await svc.get(path), { status: 200, body: [] }, path);
    }
  });
});

describe('markers', () => {
  // Episode 1 of "ТО Дубляжная" holds 720 for everyone, 1080 for signed-in callers, 1440 and 2160 for Premium.
  const callers = [
    ['no token', async () => undefined, ['hls/720', 'only_auth', 'only_sub', 'only_sub']],
    ['an unknown token', async () => 'at.not-issued', ['hls/720', 'only_auth', 'only_sub', 'only_sub']],
    ['an expired token of mira', () => tokenOf('mira', { accessLifetimeMs: 0 }), ['hls/720', 'only_auth', 'only_sub', 'only_sub']],
    ['demo, without Premium', () => tokenOf('demo'), ['hls/720', 'hls/1080', 'only_sub', 'only_sub']],
    ['sora, whose Premium lapsed', () => tokenOf('sora'), ['hls/720', 'hls/1080', 'only_sub', 'only_sub']],
    ['mira, with Premium', () => tokenOf('mira'), ['hls/720', 'hls/1080', 'hls/1080', 'hls/1080']],
  ];
  for (const [name, token, srcs] of callers) {
    test(`${name} gets ${srcs.join(', ')}`, async () => {
      const { body } = await svc.get(uploadsPath(1, 'ТО Дубляжная'), await token());
      assert.deepEqual(body.map((u) => u.quality), [720, 1080, 1440, 2160]);
      assert.deepEqual(body.map((u) => short(u.src)), srcs);
    });
  }

  test('episode 2 starts with a sign-in-only stream, episode 3 with an empty src', async () => {
    assert.deepEqual((await svc.get(uploadsPath(2, 'ТО Дубляжная'))).body.map((u) => short(u.src)), ['only_auth', hls(480)]);
    const demo = await tokenOf('demo');
    assert.deepEqual((await svc.get(uploadsPath(2, 'ТО Дубляжная'), demo)).body.map((u) => short(u.src)), [hls(1080), hls(480)]);
    assert.deepEqual((await svc.get(uploadsPath(3, 'ТО Дубляжная'), demo)).body.map((u) => short(u.src)), ['', hls(720)]);
  });
});

describe('the translation query value', () => {
  test('arrives whole with "&", "#", "+" and spaces, however the client encodes them', async () => {
    const title = 'Лис & Ко #2 + друзья';
    const forms = [encodeURIComponent(title), new URLSearchParams({ translation: title }).toString().slice('translation='.length)];
    for (const encoded of forms) {
      const { body } = await svc.get(`/sources/kodik/additional/1/1?translation=${encoded}&alt=`);
      assert.deepEqual(body.map((u) => [u.quality, u.translation]), [[720, title]], encoded);
    }
    // Written into the URL as it stands, the title is cut at "&" and finds nothing.
    assert.deepEqual((await svc.get(`/sources/kodik/additional/1/1?translation=Лис & Ко #2 + друзья&alt=`)).body, []);
  });
});

describe('requests the API refuses', () => {
  test('unknown titles, malformed ids, missing or malformed parameters', async () => {
    const cases = [
      ['/sources/kodik/additional/999/1?translation=AniDUB&alt=', 404, /no title 999/],
      ['/sources/kodik/additional/x/1?translation=AniDUB&alt=', 400, /title id/],
      ['/sources/kodik/additional/1/0?translation=AniDUB&alt=', 400, /episode number/],
      ['/sources/kodik/additional/1/1?alt=', 400, /"translation" is required/],
      ['/sources/videos/sources/1/1?translation=AniDUB&source=AniLibria.TV&ip=1.1.1.1&rnd=1', 400, /unknown source "AniLibria.TV"/],
      ['/sources/videos/sources/1/1?translation=AniDUB&source=kodik&rnd=1', 400, /"ip" is required/],
      ['/sources/videos/sources/1/1?translation=AniDUB&source=kodik&ip=1.1.1.1', 400, /"rnd" is required/],
      ['/sources/videos/sources/1/1?translation=AniDUB&source=kodik&ip=1.1.1.1&rnd=1000', 400, /"rnd" must be a whole number from 0 to 999/],
      ['/sources/videos/sources/1/1?translation=AniDUB&source=kodik&ip=1.1.1.1&rnd=0.5', 400, /"rnd"/],
    ];
    for (const [path, status, reason] of cases) {
      const { status: got, body } = await svc.get(path);
      assert.equal(got, status, path);
      assert.match(body.error, reason, path);
    }
    assert.equal((await svc.get('/sources/videos/sources/1/1?translation=AniDUB&source=kodik&ip=1.1.1.1&rnd=999')).status, 200);
  });
});

describe('failing a lookup step', () => {
  test('a status switch on the upload prefix fails that step only', async () => {
    await svc.flip('status:/sources/kodik/additional/*', 500);
    assert.equal((await svc.get(uploadsPath(1, 'AniLibria.TV'))).status, 500);
    assert.equal((await svc.get(outsidePath(2, 'AniLibria.TV', 'anilibria.tv'))).status, 200);
    // Status 200 answers an object, not a list.
    await svc.flip('status:/sources/kodik/additional/*', 200);
    const notList = await svc.get(uploadsPath(1, 'AniLibria.TV'));
    assert.equal(notList.status, 200);
    assert.equal(Array.isArray(notList.body), false);
  });

  test('a source switch fails one outside source, the other still answers', async () => {
    await svc.flip('source:kodik', 503);
    const kodik = await svc.get(outsidePath(4, 'AniLibria.TV', 'kodik'));
    assert.equal(kodik.status, 503);
    assert.match(kodik.body.error, /kodik/);
    assert.deepEqual((await svc.get(outsidePath(4, 'AniLibria.TV', 'anilibria.tv'))).body.map((o) => o.quality), ['480']);
    await svc.reset();
    assert.equal((await svc.get(outsidePath(4, 'AniLibria.TV', 'kodik'))).status, 200);
  });
});

describe('error reports', () => {
  const report = (value, token) =>
    fetch(`${svc.base}/sources/reports/catch/`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', ...(token ? { authorization: `Bearer ${token}` } : {}) },
      body: typeof value === 'string' ? value : JSON.stringify(value),
    });
  const kept = async () => (await svc.get('/__test/reports')).body.reports;

  test('are kept in order with the sender, logged with their body, and emptied by a reset', async () => {
    const first = { classification: 'v3_get_sources;', error: 'velmora; Request failed with status code 500; http://x/sources/kodik/additional/1/1?translation=AniDUB' };
    const second = { classification: 'v3_get_sources;', error: 'kodik; Network Error' };
    assert.equal((await report(first, await tokenOf('demo'))).status, 201);
    assert.equal((await report(second)).status, 201);
    assert.deepEqual((await kept()).map(({ classification, error, username }) => ({ classification, error, username })), [
      { ...first, username: 'demo' },
      { ...second, username: null },
    ]);
    const logged = (await svc.log('?method=POST&path=/sources/reports/catch/')).map((r) => JSON.parse(r.body));
    assert.deepEqual(logged, [first, second]);
    await svc.reset();
    assert.deepEqual(await kept(), []);
  });

  test('bodies that are not {classification, error} texts are refused and not kept', async () => {
    for (const body of ['', 'not json', '[]', { classification: 'v3_get_sources;' }, { classification: 1, error: 'x' }]) {
      assert.equal((await report(body)).status, 400, JSON.stringify(body));
    }
    assert.deepEqual(await kept(), []);
  });
});

describe('episodes of the showcase title', () => {
  const titlesOf = (episode) => episode.translations.map((t) => t.translation.title);

  test('list a non-preferred studio first, a subtitle track, and lose Studio Band after episode 10', async () => {
    const { body } = await svc.get('/api/episodes/anime/1');
    assert.equal(body.length, 24);
    assert.deepEqual(titlesOf(body[0]), ['Светлая гавань', 'ТО Дубляжная', 'Субтитры', 'Studio Band', 'Лис & Ко #2 + друзья', 'AniDUB', 'AniLibria.TV']);
    assert.deepEqual(body[0].translations.filter((t) => t.translation.note === 'subtitles').map((t) => t.translation.title), ['Субтитры']);
    assert.ok(titlesOf(body[9]).includes('Studio Band'));
    assert.ok(!titlesOf(body[10]).includes('Studio Band'));
    assert.deepEqual(titlesOf(body[4]).slice(-1), ['ANILIBRIA.TV']);
  });
});

describe('kodik/velmora/list/<id>', () => {
  const key = (e) => `${e.episode} ${e.translation} ${e.quality}`;

  test('names each upload quality once per episode and translation the episode lists', async () => {
    const [{ body: list }, { body: episodes }] = await Promise.all([svc.get('/api/kodik/velmora/list/1'), svc.get('/api/episodes/anime/1')]);
    for (const e of list) {
      assert.equal(e.anime_id, 1);
      assert.ok(episodes[e.episode - 1].translations.some((t) => t.translation.title === e.translation), key(e));
    }
    assert.equal(new Set(list.map(key)).size, list.length);
    const wanted = ['12 AniDUB 2160', '1 ТО Дубляжная 2160', '1 ТО Дубляжная 1440', '1 AniLibria.TV 1080', '2 AniLibria.TV 576', '5 ANILIBRIA.TV 576'];
    for (const k of wanted) assert.ok(list.some((e) => key(e) === k), k);
  });

  test('has 2160 for AniDUB in episode 12 only, 1080 only where an upload has it', async () => {
    const { body: list } = await svc.get('/api/kodik/velmora/list/1');
    assert.deepEqual(list.filter((e) => e.translation === 'AniDUB' && e.quality === 2160).map((e) => e.episode), [12]);
    const at = (episode, translation) => list.filter((e) => e.episode === episode && e.translation === translation).map((e) => e.quality);
    assert.deepEqual(at(1, 'Studio Band'), [480, 360]);
    assert.deepEqual(at(2, 'AniLibria.TV'), [576]);
    assert.deepEqual(at(4, 'AniLibria.TV'), []);
    assert.deepEqual(at(1, 'Светлая гавань'), []);
    assert.deepEqual(list.filter((e) => e.episode > 10 && e.translation === 'Studio Band'), []);
  });

  test('an ordinary title has 1080 for its preferred studios only; unknown titles are refused', async () => {
    const { body: list } = await svc.get('/api/kodik/velmora/list/5');
    const with1080 = new Set(list.filter((e) => e.quality === 1080).map((e) => e.translation));
    assert.ok(with1080.size > 0);
    for (const title of with1080) assert.ok(['AniLibria.TV', 'Studio Band', 'ТО Дубляжная', 'AniDUB'].includes(title), title);
    assert.ok(list.every((e) => e.quality !== 2160));
    assert.deepEqual(await svc.get('/api/kodik/velmora/list/30'), { status: 200, body: [] });
    assert.equal((await svc.get('/api/kodik/velmora/list/999')).status, 404);
  });
});

test('paths and stream URLs follow the deployment', async () => {
  const other = createService({
    deployment: { SOURCES_BASE_URL: 'http://127.0.0.1:9/streams/api/', MEDIA_BASE_URL: 'http://127.0.0.1:9/cdn/' },
  });
  const port = await other.listen(0);
  try {
    const res = await fetch(`http://127.0.0.1:${port}/streams/api/kodik/additional/1/1?translation=AniLibria.TV&alt=true`);
    assert.equal(res.status, 200);
    assert.deepEqual((await res.json()).map((u) => u.src), [
      'http://127.0.0.1:9/cdn/hls/1080/index.m3u8',
      'http://127.0.0.1:9/cdn/hls/720/index.m3u8',
      'http://127.0.0.1:9/cdn/hls/1080/index.m3u8',
    ]);
    assert.equal((await fetch(`http://127.0.0.1:${port}/sources/kodik/additional/1/1?translation=AniDUB&alt=`)).status, 404);
  } finally {
    await other.close();
  }
});
