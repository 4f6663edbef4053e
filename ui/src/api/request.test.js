import { describe, expect, it, vi } from 'vitest';
import { stubApi } from '../test/fakeApi.js';
import { apiClient } from './apiClient.js';
import { ApiError, isAborted } from './apiError.js';
import { isConnectionFailure, serviceConnection } from './connection.js';
import { getList, request } from './request.js';

describe('request', () => {
  it('sends method, URL and JSON body through apiClient and resolves with the answer body', async () => {
    const api = stubApi(apiClient, () => ({ status: 201, data: { ok: 1 } }));
    await expect(request('PUT', 'users/friends/requests/mira', { body: { a: [1] } })).resolves.toEqual({ ok: 1 });
    await expect(request('GET', 'http://127.0.0.1:47380/sources/x?y=1')).resolves.toEqual({ ok: 1 });
    expect(api.requests).toEqual([
      { method: 'PUT', url: 'users/friends/requests/mira', body: { a: [1] } },
      { method: 'GET', url: 'http://127.0.0.1:47380/sources/x?y=1', body: undefined },
    ]);
  });

  // How each way of failing reads: the callers tell a refusal from a lost connection by these fields.
  it.each([
    ['a 403 refusal', () => ({ status: 403, data: { error: 'banned' } }), { status: 403, aborted: false, isNetworkFailure: false, message: 'Request failed with status code 403' }],
    ['a 404', () => ({ status: 404, data: {} }), { status: 404, aborted: false, isNetworkFailure: false }],
    ['a 500', () => ({ status: 500, data: {} }), { status: 500, isNetworkFailure: false }],
    [
      'no answer at all',
      () => {
        throw new Error('connection refused');
      },
      { status: undefined, aborted: false, isNetworkFailure: true, message: 'Network Error (connection refused)' },
    ],
    ['a 200 answer that is no list', () => ({ status: 200, data: { content: [] } }), { status: 200, isNetworkFailure: false, message: 'GET anime/ids?ids=1 answered no list' }],
  ])('%s rejects with an ApiError naming it', async (_, answer, fields) => {
    stubApi(apiClient, answer);
    const error = await getList('anime/ids?ids=1').catch((e) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ name: 'ApiError', method: 'GET', url: 'anime/ids?ids=1', ...fields });
    expect(isAborted(error)).toBe(false);
  });

  it('keeps the HTTP client error as the cause', async () => {
    stubApi(apiClient, () => ({ status: 404, data: { error: 'none' } }));
    const error = await request('GET', 'users/info/nobody').catch((e) => e);
    expect(error.cause).toMatchObject({ name: 'AxiosError', response: { status: 404, data: { error: 'none' } } });
  });

  it('an aborted signal cancels the request: aborted ApiError, no status', async () => {
    const api = stubApi(apiClient, () => new Promise(() => {}));
    const controller = new AbortController();
    const pending = request('GET', 'skips/find/1/2', { signal: controller.signal });
    await expect.poll(() => api.requests.length).toBe(1);
    controller.abort();
    const error = await pending.catch((e) => e);
    expect(error).toMatchObject({ name: 'ApiError', aborted: true, status: undefined, isNetworkFailure: false });
    expect(isAborted(error)).toBe(true);
    expect(api.aborted).toEqual(api.requests);
  });

  it('a signal aborted before the call sends nothing', async () => {
    const api = stubApi(apiClient, () => ({ status: 200, data: [] }));
    const error = await getList('skips/find/1/2', { signal: AbortSignal.abort() }).catch((e) => e);
    expect(isAborted(error)).toBe(true);
    expect(api.requests).toEqual([]);
  });

  // What each outcome tells the connection watch: away after no answer or a 5xx, back after any other answer.
  it.each([
    ['no answer', () => Promise.reject(new Error('connection refused')), false],
    ['a 500', () => ({ status: 500, data: {} }), false],
    ['a 503', () => ({ status: 503, data: {} }), false],
    ['a 404', () => ({ status: 404, data: {} }), true],
    ['a 200 that is no list', () => ({ status: 200, data: {} }), true],
    ['a 200 list', () => ({ status: 200, data: [] }), true],
  ])('%s leaves the service reachable: %s', async (_, answer, reachable) => {
    stubApi(apiClient, () => ({ status: 200, data: [] }));
    await getList('anime/ids?ids=1'); // reachable to begin with
    stubApi(apiClient, answer);
    const back = vi.fn();
    const stop = serviceConnection.onBack(back);
    const outcome = await getList('anime/ids?ids=1').catch((error) => error);
    stop();
    expect(serviceConnection.reachable).toBe(reachable);
    expect(isConnectionFailure(outcome)).toBe(!reachable);
    expect(back).not.toHaveBeenCalled(); // it was never away
  });

  it('the first answer after a lost connection tells once that the service is back; an abort tells nothing', async () => {
    stubApi(apiClient, () => Promise.reject(new Error('connection refused')));
    await getList('episodes/saves/recently').catch(() => {});
    const back = vi.fn();
    const stop = serviceConnection.onBack(back);
    const epoch = serviceConnection.epoch;

    stubApi(apiClient, () => new Promise(() => {}));
    await getList('skips/find/1/2', { signal: AbortSignal.abort() }).catch(() => {});
    expect(serviceConnection.reachable).toBe(false);

    stubApi(apiClient, () => ({ status: 403, data: {} }));
    await getList('users/me').catch(() => {});
    await getList('users/me').catch(() => {});
    stop();
    expect(back).toHaveBeenCalledTimes(1);
    expect(serviceConnection.epoch).toBe(epoch + 1);
  });
});
