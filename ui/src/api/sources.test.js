import { describe, expect, it, vi } from 'vitest';
import { SOURCES_BASE_URL } from '../config.js';
import { checkRequest } from '../test/apiCases.js';
import { stubApi } from '../test/fakeApi.js';
import { apiClient } from './apiClient.js';
import { OUTSIDE_SOURCE, fetchAvailability, fetchOutsideSources, fetchServiceUploads, reportError, serviceUploadsUrl } from './sources.js';

const upload = { quality: 1080, src: 'https://cdn.example/1080.m3u8', uploader: 'mira', translation: 'AniDUB' };
const outside = { quality: '720', src: 'https://cdn.example/720.m3u8', srcName: 'kodik' };
const stream = { titleId: 12, episodeNumber: 3 };

describe('stream sources', () => {
  it.each([
    [
      'availability of a title, on the API',
      (o) => fetchAvailability(12, o),
      'kodik/velmora/list/12',
      [{ translation: 'AniDUB', episode: 3, anime_id: 12, quality: 2160 }],
    ],
    [
      'service uploads; an absent alt setting still sends alt, empty',
      (o) => fetchServiceUploads({ ...stream, translation: 'AniDUB' }, o),
      `${SOURCES_BASE_URL}kodik/additional/12/3?translation=AniDUB&alt=`,
      [upload],
    ],
    [
      'service uploads of a translation holding "&", "#", "+" and a space, alternate connection on',
      (o) => fetchServiceUploads({ ...stream, translation: 'A&B #1+', alt: 'true' }, o),
      `${SOURCES_BASE_URL}kodik/additional/12/3?translation=A%26B%20%231%2B&alt=true`,
      [upload],
    ],
    [
      'outside streams of AniLibria without a client address',
      (o) => fetchOutsideSources({ ...stream, translation: 'AniLibria.TV', source: OUTSIDE_SOURCE.anilibria, rnd: 7 }, o),
      `${SOURCES_BASE_URL}videos/sources/12/3?translation=AniLibria.TV&source=anilibria.tv&ip=1.1.1.1&rnd=7`,
      [outside],
    ],
    [
      'outside streams of Kodik for a given client address',
      (o) => fetchOutsideSources({ ...stream, translation: 'Студия Б', source: OUTSIDE_SOURCE.kodik, ip: '10.0.0.5', rnd: 999 }, o),
      `${SOURCES_BASE_URL}videos/sources/12/3?translation=%D0%A1%D1%82%D1%83%D0%B4%D0%B8%D1%8F%20%D0%91&source=kodik&ip=10.0.0.5&rnd=999`,
      [outside],
    ],
  ])('%s', async (_, call, url, answer) => {
    await checkRequest({ call, sent: [{ method: 'GET', url }], answers: { [url]: answer }, result: answer });
  });

  it('an empty client address counts as none, and each request draws a fresh rnd from 0 to 999', async () => {
    const api = stubApi(apiClient, () => ({ status: 200, data: [] }));
    vi.spyOn(Math, 'random').mockReturnValueOnce(0).mockReturnValueOnce(0.9999);
    const ask = () => fetchOutsideSources({ ...stream, translation: 'X', source: OUTSIDE_SOURCE.kodik, ip: '' });
    await ask();
    await ask();
    expect(api.requests.map((r) => new URL(r.url).search)).toEqual([
      '?translation=X&source=kodik&ip=1.1.1.1&rnd=0',
      '?translation=X&source=kodik&ip=1.1.1.1&rnd=999',
    ]);
  });

  it('error reports name the upload request without its alt parameter', () => {
    expect(serviceUploadsUrl({ ...stream, translation: 'A&B' })).toBe(`${SOURCES_BASE_URL}kodik/additional/12/3?translation=A%26B`);
  });
});

describe('reportError', () => {
  it.each([
    ['a list of parts, joined with "; "', ['velmora', 'Network Error', 'http://x/y?translation=A'], 'velmora; Network Error; http://x/y?translation=A'],
    ['a single text, unchanged', 'kodik', 'kodik'],
  ])('posts %s as the error, after the classification', async (_, parts, error) => {
    const api = stubApi(apiClient, () => ({ status: 201, data: {} }));
    await expect(reportError('v3_get_sources;', parts)).resolves.toBeUndefined();
    expect(api.requests).toEqual([{ method: 'POST', url: `${SOURCES_BASE_URL}reports/catch/`, body: { classification: 'v3_get_sources;', error } }]);
    expect(Object.keys(api.requests[0].body)).toEqual(['classification', 'error']);
  });

  it.each([
    ['a refusal', () => ({ status: 500, data: {} })],
    [
      'a network failure',
      () => {
        throw new Error('offline');
      },
    ],
  ])('ignores %s: it never rejects and never retries', async (_, answer) => {
    const api = stubApi(apiClient, answer);
    await expect(reportError('v3_get_sources;', 'x')).resolves.toBeUndefined();
    expect(api.requests).toHaveLength(1);
  });
});
