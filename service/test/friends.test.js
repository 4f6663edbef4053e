import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';
import { findUserByName } from '../src/users/demoUsers.js';

const svc = useTestService();

// A client signed in as `username` (or anonymous for null): call(method, path) -> { status, body }.
async function as(username) {
  const token = username === null ? null : await svc.accessToken(username);
  return async (method, path) => {
    const res = await fetch(`${svc.base}${path}`, { method, headers: token ? { authorization: `Bearer ${token}` } : {} });
    return { status: res.status, body: await res.json() };
  };
}

const names = (users) => users.map((u) => u.username);
const friendNames = async (call, page = 0) => {
  const { status, body } = await call('GET', `/api/users/friends/my?size=5&page=${page}`);
  assert.equal(status, 200, JSON.stringify(body));
  return { count: body.count, names: names(body.content.map((f) => f.target)) };
};
const received = async (call) => names((await call('GET', '/api/users/friends/requests/received?size=5&page=0')).body.map((r) => r.sender));
const status = async (call, other) => (await call('GET', `/api/users/friends/status/${other}`)).body;

describe('seed', () => {
  test('demo has eleven friends on three pages of 5, newest friendship first, as full user records', async () => {
    const demo = await as('demo');
    assert.deepEqual(await friendNames(demo, 0), { count: 11, names: ['mira', 'kaito', 'yuna', 'hikaru', 'rin'] });
    assert.deepEqual(await friendNames(demo, 1), { count: 11, names: ['taiga', 'nanami', 'kenta', 'asuka', 'ren'] });
    assert.deepEqual(await friendNames(demo, 2), { count: 11, names: ['miyu'] });
    assert.deepEqual(await friendNames(demo, 3), { count: 11, names: [] });

    const { body } = await demo('GET', '/api/users/friends/my?size=5&page=0');
    assert.deepEqual(body.content[0].target, findUserByName('mira'));
    assert.equal(typeof body.content[0].id, 'number');
  });

  test('received requests: demo has two (sora first), mira one, sora none; each with an id and the sender record', async () => {
    const demo = await as('demo');
    const { body } = await demo('GET', '/api/users/friends/requests/received?size=5&page=0');
    assert.deepEqual(names(body.map((r) => r.sender)), ['sora', 'haru']);
    assert.deepEqual(body[0].sender, findUserByName('sora'));
    assert.notEqual(body[0].id, body[1].id);
    assert.deepEqual(await received(await as('mira')), ['hikaru']);
    assert.deepEqual(await received(await as('sora')), []);
  });

  test('statuses as each side sees them', async () => {
    const cases = [
      // viewer, other, status
      ['demo', 'mira', 'friend'],
      ['mira', 'demo', 'friend'],
      ['demo', 'sora', 'received'],
      ['sora', 'demo', 'sended'],
      ['demo', 'lev', 'sended'],
      ['lev', 'demo', 'received'],
      ['mira', 'sora', 'none'],
    ];
    for (const [viewer, other, expected] of cases) {
      assert.equal(await status(await as(viewer), other), expected, `${viewer} -> ${other}`);
    }
  });
});

describe('transitions', () => {
  test('accepting a request makes friends on both sides, first in both lists, and empties the request', async () => {
    const demo = await as('demo');
    const sora = await as('sora');
    assert.deepEqual(await demo('PUT', '/api/users/friends/requests/sora'), { status: 200, body: { status: 'friend' } });

    assert.equal(await status(demo, 'sora'), 'friend');
    assert.equal(await status(sora, 'demo'), 'friend');
    assert.deepEqual(await friendNames(demo), { count: 12, names: ['sora', 'mira', 'kaito', 'yuna', 'hikaru'] });
    assert.deepEqual(await friendNames(sora), { count: 1, names: ['demo'] });
    assert.deepEqual(await received(demo), ['haru']);
  });

  test('none -> sended -> (other accepts) friend -> removed -> none; repeated actions change nothing', async () => {
    const mira = await as('mira');
    const sora = await as('sora');
    assert.deepEqual(await mira('PUT', '/api/users/friends/requests/sora'), { status: 201, body: { status: 'sended' } });
    assert.equal(await status(sora, 'mira'), 'received');
    assert.deepEqual(await received(sora), ['mira']);
    assert.deepEqual(await mira('PUT', '/api/users/friends/requests/sora'), { status: 200, body: { status: 'sended' } });
    assert.deepEqual(await received(sora), ['mira'], 'a second request is not a second entry');

    assert.deepEqual(await sora('PUT', '/api/users/friends/requests/mira'), { status: 200, body: { status: 'friend' } });
    assert.deepEqual(await mira('PUT', '/api/users/friends/requests/sora'), { status: 200, body: { status: 'friend' } });

    assert.deepEqual(await sora('DELETE', '/api/users/friends/mira'), { status: 200, body: { status: 'none' } });
    assert.equal(await status(mira, 'sora'), 'none');
    assert.equal((await friendNames(mira)).count, 3);
    assert.equal((await sora('DELETE', '/api/users/friends/mira')).status, 404);
  });

  test('a request can be withdrawn by its sender or declined by its receiver', async () => {
    const demo = await as('demo');
    assert.equal((await demo('DELETE', '/api/users/friends/requests/lev')).status, 200);
    assert.equal(await status(demo, 'lev'), 'none');
    assert.equal((await demo('DELETE', '/api/users/friends/requests/sora')).status, 200);
    assert.deepEqual(await received(demo), ['haru']);
    assert.equal((await demo('DELETE', '/api/users/friends/requests/sora')).status, 404);
  });

  test('a reset brings the seed back', async () => {
    const demo = await as('demo');
    await demo('DELETE', '/api/users/friends/mira');
    await demo('PUT', '/api/users/friends/requests/sora');
    await svc.reset();
    const again = await as('demo');
    assert.deepEqual(await friendNames(again), { count: 11, names: ['mira', 'kaito', 'yuna', 'hikaru', 'rin'] });
    assert.deepEqual(await received(again), ['sora', 'haru']);
  });
});

describe('refusals', () => {
  test('no token, an unknown user, oneself and malformed paging are refused with the reason', async () => {
    const anonymous = await as(null);
    const demo = await as('demo');
    const cases = [
      [anonymous, 'GET', '/api/users/friends/my?size=5&page=0', 401],
      [anonymous, 'GET', '/api/users/friends/status/mira', 401],
      [anonymous, 'PUT', '/api/users/friends/requests/mira', 401],
      [demo, 'GET', '/api/users/friends/status/nobody', 404],
      [demo, 'PUT', '/api/users/friends/requests/nobody', 404],
      [demo, 'PUT', '/api/users/friends/requests/demo', 400],
      [demo, 'DELETE', '/api/users/friends/demo', 400],
      [demo, 'GET', '/api/users/friends/my?size=0&page=0', 400],
      [demo, 'GET', '/api/users/friends/my?size=5&page=-1', 400],
      [demo, 'GET', '/api/users/friends/requests/received?size=x', 400],
    ];
    for (const [call, method, path, expected] of cases) {
      const { status: got, body } = await call(method, path);
      assert.equal(got, expected, `${method} ${path}: ${JSON.stringify(body)}`);
      assert.equal(typeof body.error, 'string');
    }
    assert.equal(await status(demo, 'mira'), 'friend', 'nothing changed');
  });

  test('the generic switches fail one friendship route', async () => {
    const demo = await as('demo');
    await svc.flip('status:PUT /api/users/friends/requests/*', 500);
    assert.equal((await demo('PUT', '/api/users/friends/requests/sora')).status, 500);
    assert.equal(await status(demo, 'sora'), 'received');
  });
});

describe('users', () => {
  test('users/info answers any user by name or by id; an unknown key is a 404', async () => {
    const anonymous = await as(null);
    const mira = findUserByName('mira');
    assert.deepEqual(await anonymous('GET', '/api/users/info/mira'), { status: 200, body: mira });
    assert.deepEqual(await anonymous('GET', `/api/users/info/${mira.id}`), { status: 200, body: mira });
    assert.equal((await anonymous('GET', '/api/users/info/nobody')).status, 404);
  });

  test('search: names holding the text, case ignored, those starting with it first; the text is a path segment', async () => {
    const anonymous = await as(null);
    const search = async (segment) => (await anonymous('GET', `/api/app2/users/search/${segment}`)).body;
    assert.deepEqual(names((await search('MI')).content), ['mira', 'miyu', 'nanami']);
    assert.equal((await search('MI')).totalElements, 3);
    assert.deepEqual(names((await search('ra')).content), ['mira', 'sora']);
    assert.deepEqual(await search('%D0%BC%D0%B8%20%D1%80%D0%B0'), { content: [], totalElements: 0 });
    assert.deepEqual(await search('%20'), { content: [], totalElements: 0 });
  });
});
