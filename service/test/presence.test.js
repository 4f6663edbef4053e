import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { once } from 'node:events';
import WebSocket from 'ws';
import { useTestService } from './helpers.js';
import { createPresenceStore, parseWatchData, PRESENCE_KEEP_MS } from '../src/community/presence.js';

const svc = useTestService();

const token = (username) => svc.accessToken(username);

async function openSocket(username) {
  const ws = new WebSocket(`${svc.base.replace('http:', 'ws:')}/api/events/ws/connect`, {
    headers: { authorization: `Bearer ${await token(username)}` },
  });
  await once(ws, 'open');
  return ws;
}

// What the client sends every 14.1 s while an episode plays.
const watchData = (value) =>
  JSON.stringify({
    key: 'send_watch_data',
    value: { anime_id: 1, episode: 3, translation: 'AniDUB', time: 727, agent: 'Desktop App', anime_title: 'Клинок звёздного ветра', ...value },
  });

async function presenceOf(users, asUser = 'mira') {
  const res = await fetch(`${svc.base}/api/events/presense?users=${users}`, {
    headers: { authorization: `Bearer ${await token(asUser)}` },
  });
  return { status: res.status, body: await res.json() };
}

// Frames are handled as they arrive; a sent frame has arrived once the events log lists it.
async function settled(count) {
  for (let i = 0; i < 200; i += 1) {
    const { frames } = await (await fetch(`${svc.base}/__test/events`)).json();
    if (frames.length >= count) return;
    await new Promise((r) => setTimeout(r, 10));
  }
  throw new Error(`the service did not receive ${count} frames`);
}

describe('presence from the events socket', () => {
  test('another signed-in user sees the newest watch data of a user, stamped with its arrival', async () => {
    const ws = await openSocket('demo');
    const before = Math.floor(Date.now() / 1000);
    ws.send(watchData({ time: 100 }));
    ws.send(watchData({ episode: 4, time: 12.6, translation: 'Studio Band' }));
    await settled(2);

    const { status, body } = await presenceOf('demo,sora,nobody');
    assert.equal(status, 200);
    assert.equal(body.length, 1, 'one record per user; none for users who sent nothing');
    const { updated_at: updatedAt, ...rest } = body[0];
    assert.deepEqual(rest, {
      username: 'demo',
      anime_id: 1,
      anime_title: 'Клинок звёздного ветра',
      episode: 4,
      translation: 'Studio Band',
      time: 13,
      agent: 'Desktop App',
    });
    assert.ok(updatedAt >= before && updatedAt <= Math.ceil(Date.now() / 1000), `updated_at ${updatedAt}`);
    ws.close();
  });

  test('frames that are no valid watch data change nothing', async () => {
    const ws = await openSocket('demo');
    ws.send(watchData({ time: 50 }));
    for (const text of ['hello', '{"key":"other","value":{}}', watchData({ episode: 'two' }), watchData({ anime_title: null })]) ws.send(text);
    await settled(5);
    assert.deepEqual((await presenceOf('demo')).body.map((r) => [r.episode, r.time]), [[3, 50]]);
    ws.close();
  });

  test('the record goes when the user\'s last connection closes, not before', async () => {
    const first = await openSocket('demo');
    const second = await openSocket('demo');
    first.send(watchData());
    await settled(1);
    first.close();
    await settled(2);
    assert.equal((await presenceOf('demo')).body.length, 1, 'still connected through the second socket');
    second.close();
    await settled(3);
    assert.deepEqual((await presenceOf('demo')).body, []);
  });

  test('presence needs a token and the users parameter; a reset forgets every record', async () => {
    const ws = await openSocket('demo');
    ws.send(watchData());
    await settled(1);
    assert.equal((await fetch(`${svc.base}/api/events/presense?users=demo`)).status, 401);
    assert.equal((await presenceOf('')).body.length, 0);
    const missing = await fetch(`${svc.base}/api/events/presense`, { headers: { authorization: `Bearer ${await token('mira')}` } });
    assert.equal(missing.status, 400);
    await svc.reset();
    assert.deepEqual((await presenceOf('demo')).body, []);
  });
});

describe('presence put in by a test', () => {
  test('a record as if reported some seconds ago, listed by the test control', async () => {
    const now = Math.floor(Date.now() / 1000);
    const put = await svc.post('/__test/presence', { username: 'sora', anime_title: 'Сад', episode: 2, translation: 'AniDUB', time: 300, secondsAgo: 31 });
    assert.equal(put.status, 200, JSON.stringify(put.body));
    const { body } = await presenceOf('sora', 'demo');
    assert.equal(body.length, 1);
    assert.ok(Math.abs(body[0].updated_at - (now - 31)) <= 1, `updated_at ${body[0].updated_at}`);
    assert.deepEqual((await (await fetch(`${svc.base}/__test/presence`)).json()).records, body);
  });

  test('an unknown user or a malformed record is refused', async () => {
    const cases = [
      [{ username: 'nobody', anime_title: 'x', episode: 1, time: 0 }, 404],
      [{ username: 'sora', episode: 1, time: 0 }, 400],
      [{ username: 'sora', anime_title: 'x', episode: 1, time: 0, secondsAgo: -5 }, 400],
    ];
    for (const [record, status] of cases) assert.equal((await svc.post('/__test/presence', record)).status, status, JSON.stringify(record));
  });
});

describe('presence store', () => {
  const watch = parseWatchData(watchData()).watch;

  test('records age out after the keep time; only records that came on a connection go offline', () => {
    let clock = 1_800_000_000_000;
    const store = createPresenceStore({ now: () => clock });
    store.report('demo', watch);
    store.inject('mira', watch, 40);
    assert.deepEqual(store.recordsOf(['mira', 'demo', 'mira']).map((r) => [r.username, r.updated_at]), [
      ['mira', 1_800_000_000 - 40],
      ['demo', 1_800_000_000],
    ]);
    store.offline('mira');
    store.offline('demo');
    assert.deepEqual(store.recordsOf(['demo', 'mira']).map((r) => r.username), ['mira']);

    clock += PRESENCE_KEEP_MS - 40_000;
    assert.equal(store.recordsOf(['mira']).length, 1);
    clock += 1;
    assert.equal(store.recordsOf(['mira']).length, 0);
  });
});
