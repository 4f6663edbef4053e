import { beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../api/apiClient.js';
import { CONNECTION_INFO_URL } from '../../config.js';
import { installHostFiles } from '../../test/hostFiles.js';
import { deferred } from '../../test/deferred.js';
import { stubApi } from '../../test/fakeApi.js';
import { storeWith } from '../../test/renderWithStore.jsx';
import { restoreSession } from './restoreSession.js';

const cached = { id: 'u-1', username: 'mira', level: 3 };
const fresh = { id: 'u-1', username: 'mira', level: 4, sub: true };
const connection = { country: 'RU', city: 'Москва', ip: '10.0.0.7' };

const fields = (store) => store.getState().common.common;

/** The connection-information request answered by `answer(url, init)`; the calls are kept. */
function stubConnectionInfo(answer = () => new Response(JSON.stringify(connection), { status: 200 })) {
  const fetch = vi.fn(async (url, init) => answer(url, init));
  vi.stubGlobal('fetch', fetch);
  return fetch;
}

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('restoreSession', () => {
  it('shows the cached user before users/me answers, then the fresh record, which is cached', async () => {
    const host = installHostFiles({ 'userinfo.json': JSON.stringify(cached) });
    const me = deferred();
    const { requests } = stubApi(apiClient, () => me.promise);
    const fetch = stubConnectionInfo();
    const store = storeWith();

    const done = restoreSession(store);
    await vi.waitFor(() => expect(requests).toHaveLength(1));

    expect(fields(store).userInfo).toEqual(cached);
    expect(requests[0]).toMatchObject({ method: 'GET', url: 'users/me' });
    // The connection information does not wait for users/me.
    expect(fetch).toHaveBeenCalledTimes(1);

    me.resolve({ status: 200, data: fresh });
    await done;

    expect(fields(store).userInfo).toBe(fresh);
    expect(host.json('userinfo.json')).toEqual(fresh);
    expect(fields(store).internetInfo).toEqual(connection);
  });

  // users/me outcome -> the user in the store afterwards, and whether userinfo.json was rewritten
  it.each([
    ['403 signs the user out', () => ({ status: 403, data: { error: 'banned' } }), undefined, false],
    ['401 keeps the cached user', () => ({ status: 401, data: {} }), cached, false],
    ['500 keeps the cached user', () => ({ status: 500, data: {} }), cached, false],
    [
      'a network failure keeps the cached user',
      () => {
        throw new Error('offline');
      },
      cached,
      false,
    ],
    ['success replaces it', () => ({ status: 200, data: fresh }), fresh, true],
  ])('users/me: %s', async (_, answer, user, rewritten) => {
    const host = installHostFiles({ 'userinfo.json': JSON.stringify(cached) });
    stubApi(apiClient, answer);
    stubConnectionInfo();
    const store = storeWith();

    await restoreSession(store);

    expect(fields(store).userInfo).toEqual(user);
    expect(host.writes('userinfo.json')).toHaveLength(rewritten ? 1 : 0);
  });

  it.each([
    ['without a readable cache', {}],
    ['with a cached record whose name is an object', { 'userinfo.json': JSON.stringify({ ...cached, username: { n: 1 } }) }],
    ['with a cached record that is no object', { 'userinfo.json': '"mira"' }],
  ])('%s the store holds null until users/me answers', async (_, files) => {
    const host = installHostFiles(files);
    const me = deferred();
    const { requests } = stubApi(apiClient, () => me.promise);
    stubConnectionInfo();
    const store = storeWith();

    const done = restoreSession(store);
    await vi.waitFor(() => expect(requests).toHaveLength(1));
    expect(fields(store).userInfo).toBeNull();

    me.resolve({ status: 200, data: fresh });
    await done;
    expect(fields(store).userInfo).toBe(fresh);
    expect(host.json('userinfo.json')).toEqual(fresh);
  });

  it('with a user already in the store it reads no cache and only asks users/me', async () => {
    const host = installHostFiles({ 'userinfo.json': JSON.stringify(cached) });
    stubApi(apiClient, () => ({ status: 200, data: fresh }));
    stubConnectionInfo();
    const other = { id: 'u-2', username: 'sora' };
    const store = storeWith({ userInfo: other });

    await restoreSession(store);

    expect(host.sent.filter((c) => c.cmd === 'read_json')).toEqual([]);
    expect(fields(store).userInfo).toBe(fresh);
  });

  it('asks for the connection information with a plain GET, without the bearer token', async () => {
    document.cookie = 'access=at.secret; max-age=600';
    document.cookie = 'refresh=rt.secret; max-age=600';
    document.cookie = `refreshTime=${Date.now()}; max-age=600`;
    installHostFiles({ 'userinfo.json': JSON.stringify(cached) });
    stubApi(apiClient, () => ({ status: 200, data: fresh }));
    const fetch = stubConnectionInfo();

    await restoreSession(storeWith());

    expect(fetch).toHaveBeenCalledTimes(1);
    const [url, init] = fetch.mock.calls[0];
    expect(url).toBe(CONNECTION_INFO_URL);
    expect(JSON.stringify(init ?? {})).not.toContain('secret');
  });

  // connection answer -> internetInfo afterwards (it starts as `before`)
  const before = { country: 'UA', city: 'Киев', ip: '10.0.0.1' };
  it.each([
    ['a 2xx answer replaces it', () => new Response(JSON.stringify(connection), { status: 203 }), connection],
    ['a 404 leaves it', () => new Response('{}', { status: 404 }), before],
    ['a 500 leaves it', () => new Response(JSON.stringify(connection), { status: 500 }), before],
    [
      'a network failure leaves it',
      () => {
        throw new TypeError('Failed to fetch');
      },
      before,
    ],
    ['a 2xx answer that is no JSON leaves it', () => new Response('<html>', { status: 200 }), before],
  ])('connection information: %s', async (_, answer, expected) => {
    installHostFiles({});
    stubApi(apiClient, () => ({ status: 500, data: {} }));
    stubConnectionInfo(answer);
    const store = storeWith({ internetInfo: before });

    await restoreSession(store);

    expect(fields(store).internetInfo).toEqual(expected);
  });
});
