import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { createApiClient } from './apiClient.js';
import { readCookie } from './sessionCookies.js';
import { startStandInService } from '../test/standInService.js';

let service;
let client;

beforeAll(async () => {
  service = await startStandInService();
  // jsdom's XMLHttpRequest would apply CORS for the jsdom page origin, which the service does not grant.
  client = createApiClient(service.apiBaseUrl, { adapter: 'fetch' });
});
afterAll(() => service?.stop());
beforeEach(async () => {
  await service.reset();
});

const setCookie = (name, value) => {
  document.cookie = `${name}=${value}; max-age=600`;
};

/** The requests the service received as `[method path, authorization header, body]`. */
async function received() {
  return (await service.log()).map((r) => [
    `${r.method} ${r.path}`,
    r.headers.authorization,
    r.body === undefined ? undefined : JSON.parse(r.body),
  ]);
}

const bearer = (token) => `Bearer ${token}`;

/** The signed-in user's record, asked through the client under test. */
const fetchCurrentUser = async () => (await client.get('users/me')).data;

describe('apiClient request hook against the stand-in service', () => {
  it('without any cookie sends the request bare and renews nothing', async () => {
    const error = await client.get('users/me').catch((e) => e);
    expect(error.response.status).toBe(401);
    expect(await received()).toEqual([['GET /api/users/me', undefined, undefined]]);
    expect(document.cookie).toBe('');
  });

  it('with a fresh session sends the access token and renews nothing', async () => {
    const { accessToken, refreshToken } = await service.mintTokens('mira');
    setCookie('access', accessToken);
    setCookie('refresh', refreshToken);
    setCookie('refreshTime', String(Date.now()));

    const user = await fetchCurrentUser();

    expect(user.username).toBe('mira');
    expect(await received()).toEqual([['GET /api/users/me', bearer(accessToken), undefined]]);
  });

  it('with only a refresh token: rotation, then access renewal with the old refresh token, then the request', async () => {
    const { refreshToken: oldRefresh } = await service.mintTokens('demo');
    setCookie('refresh', oldRefresh);
    const before = Date.now();

    const user = await fetchCurrentUser();

    expect(user.username).toBe('demo');
    const [rotation, renewal, request, ...rest] = await received();
    expect(rest).toEqual([]);
    expect(rotation).toEqual(['POST /api/users/auth/refresh', undefined, { refreshToken: oldRefresh }]);
    expect(renewal).toEqual(['POST /api/users/auth/access', undefined, { refreshToken: oldRefresh }]);
    // The request carries the token of the last successful call, which the cookie also holds.
    const access = readCookie('access');
    expect(request).toEqual(['GET /api/users/me', bearer(access), undefined]);

    const newRefresh = readCookie('refresh');
    expect(newRefresh).toBeDefined();
    expect(newRefresh).not.toBe(oldRefresh);
    expect(Number(readCookie('refreshTime'))).toBeGreaterThanOrEqual(before);
    expect(Number(readCookie('refreshTime'))).toBeLessThanOrEqual(Date.now());

    // The session is fresh again: the next request renews nothing.
    await fetchCurrentUser();
    expect((await received()).slice(3)).toEqual([['GET /api/users/me', bearer(access), undefined]]);
  });

  it('with access and refresh but no refreshTime rotates once and sends the rotated access token', async () => {
    const { accessToken: oldAccess, refreshToken: oldRefresh } = await service.mintTokens('demo');
    setCookie('access', oldAccess);
    setCookie('refresh', oldRefresh);

    await fetchCurrentUser();

    const rotatedAccess = readCookie('access');
    expect(rotatedAccess).not.toBe(oldAccess);
    expect(readCookie('refresh')).not.toBe(oldRefresh);
    expect(await received()).toEqual([
      ['POST /api/users/auth/refresh', undefined, { refreshToken: oldRefresh }],
      ['GET /api/users/me', bearer(rotatedAccess), undefined],
    ]);
  });

  it('with an expired access token (refresh and refreshTime left) renews access only', async () => {
    const { refreshToken } = await service.mintTokens('demo');
    const refreshTime = String(Date.now() - 1000);
    setCookie('refresh', refreshToken);
    setCookie('refreshTime', refreshTime);

    await fetchCurrentUser();

    const renewed = readCookie('access');
    expect(await received()).toEqual([
      ['POST /api/users/auth/access', undefined, { refreshToken }],
      ['GET /api/users/me', bearer(renewed), undefined],
    ]);
    expect([readCookie('refresh'), readCookie('refreshTime')]).toEqual([refreshToken, refreshTime]);
  });

  // The service answers a rotation with an access token only: that answer counts as a refusal.
  it.each([
    ['the access token was kept', true],
    ['only the refresh token was there', false],
  ])('a rotation answer without refreshToken changes nothing when %s', async (_, withAccess) => {
    const { accessToken, refreshToken } = await service.mintTokens('demo');
    if (withAccess) setCookie('access', accessToken);
    setCookie('refresh', refreshToken);
    await service.flip('auth:refresh', 'access-only');

    await fetchCurrentUser();

    const log = await received();
    expect(log[0]).toEqual(['POST /api/users/auth/refresh', undefined, { refreshToken }]);
    expect(readCookie('refresh')).toBe(refreshToken);
    expect(readCookie('refreshTime')).toBeUndefined();
    if (withAccess) {
      expect(log.slice(1)).toEqual([['GET /api/users/me', bearer(accessToken), undefined]]);
      expect(readCookie('access')).toBe(accessToken);
    } else {
      // Only the access renewal's token reaches the cookie and the request.
      const renewed = readCookie('access');
      expect(log.slice(1)).toEqual([
        ['POST /api/users/auth/access', undefined, { refreshToken }],
        ['GET /api/users/me', bearer(renewed), undefined],
      ]);
    }
  });

  it('refused renewals leave the cookies alone and the request goes out without a token', async () => {
    setCookie('refresh', 'rt.unknown-to-the-service');

    const error = await client.get('users/me').catch((e) => e);

    expect(error.response.status).toBe(401);
    expect(await received()).toEqual([
      ['POST /api/users/auth/refresh', undefined, { refreshToken: 'rt.unknown-to-the-service' }],
      ['POST /api/users/auth/access', undefined, { refreshToken: 'rt.unknown-to-the-service' }],
      ['GET /api/users/me', undefined, undefined],
    ]);
    expect(document.cookie).toBe('refresh=rt.unknown-to-the-service');
  });

  it('a renewal call that fails on the network is logged and the request still goes out', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { accessToken, refreshToken } = await service.mintTokens('demo');
    setCookie('access', accessToken);
    setCookie('refresh', refreshToken);
    await service.flip('drop:/api/users/auth/refresh', true);

    const user = await fetchCurrentUser();

    expect(user.username).toBe('demo');
    expect(console.error).toHaveBeenCalledTimes(1);
    expect(await received()).toEqual([
      ['POST /api/users/auth/refresh', undefined, { refreshToken }],
      ['GET /api/users/me', bearer(accessToken), undefined],
    ]);
    expect(readCookie('refresh')).toBe(refreshToken);
  });

  it('absolute URLs carry the same bearer header; relative paths resolve under the API base', async () => {
    const { accessToken, refreshToken } = await service.mintTokens('demo');
    setCookie('access', accessToken);
    setCookie('refresh', refreshToken);
    setCookie('refreshTime', String(Date.now()));

    await client.get(`${service.origin}/health`);
    await client.post('users/me', { a: 1 }).catch(() => {});

    expect(await received()).toEqual([
      ['GET /health', bearer(accessToken), undefined],
      ['POST /api/users/me', bearer(accessToken), { a: 1 }],
    ]);
  });
});
