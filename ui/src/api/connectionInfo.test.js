import { describe, expect, it, vi } from 'vitest';
import { createApiClient } from './apiClient.js';
import { fetchConnectionInfo } from './connectionInfo.js';

describe('fetchConnectionInfo', () => {
  const info = { country: 'RU', city: 'Омск', ip: '10.0.0.1' };

  it.each([
    ['a 200 answer gives the record', () => new Response(JSON.stringify(info), { status: 200 }), info],
    ['a 204 answer without a body gives nothing', () => new Response(null, { status: 204 }), undefined],
    ['a 403 answer gives nothing', () => new Response('{"error":"x"}', { status: 403 }), undefined],
    ['a network failure gives nothing', () => Promise.reject(new TypeError('fetch failed')), undefined],
  ])('%s', async (_, answer, expected) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    document.cookie = 'access=at.secret; max-age=60';
    const fetchMock = vi.fn(answer);
    vi.stubGlobal('fetch', fetchMock);

    await expect(fetchConnectionInfo({ url: 'http://127.0.0.1:1/api/i' })).resolves.toEqual(expected);
    // A plain GET: no authorisation header, no options at all.
    expect(fetchMock.mock.calls).toEqual([['http://127.0.0.1:1/api/i']]);
  });
});

describe('createApiClient', () => {
  it.each([undefined, '', 'http://127.0.0.1:1/api', 'ftp://127.0.0.1/api/', '/api/'])(
    'refuses the base URL %j',
    (baseUrl) => {
      expect(() => createApiClient(baseUrl)).toThrow(/must be an http\(s\) URL ending with "\/"/);
    },
  );
});
