import { describe, expect, it } from 'vitest';
import { checkRequest } from '../test/apiCases.js';
import { stubApi } from '../test/fakeApi.js';
import { apiClient } from './apiClient.js';
import { fetchCurrentUser, fetchUser, uploadProfileImage } from './users.js';

const mira = { id: 'u-2', username: 'mira', level: 4, subscriptions: [{ endDate: '2026-03-05' }] };

describe('users', () => {
  it.each([
    ['the signed-in user', fetchCurrentUser, 'users/me'],
    ['any user by name', (o) => fetchUser('mira', o), 'users/info/mira'],
  ])('%s', async (_, call, url) => {
    await checkRequest({ call, sent: [{ method: 'GET', url }], answers: { [url]: mira }, result: mira });
  });

  it('a refused session rejects with status 403, which signs the user out', async () => {
    stubApi(apiClient, () => ({ status: 403, data: {} }));
    await expect(fetchCurrentUser()).rejects.toMatchObject({ name: 'ApiError', status: 403 });
  });

  it.each(['avatar', 'banner'])('uploads a %s as the multipart field "upload"', async (kind) => {
    const api = stubApi(apiClient, () => ({ status: 201, data: {} }));
    const image = new Blob(['png'], { type: 'image/png' });

    await expect(uploadProfileImage(kind, image)).resolves.toBeUndefined();

    expect(api.requests.map((r) => [r.method, r.url])).toEqual([['POST', `media/a/upload/${kind}`]]);
    const form = api.requests[0].body;
    expect(form).toBeInstanceOf(FormData);
    expect([...form.keys()]).toEqual(['upload']);
    expect(await form.get('upload').text()).toBe('png');
  });

  it('refuses any other upload kind without sending anything', async () => {
    const api = stubApi(apiClient, () => ({ status: 201, data: {} }));
    await expect(uploadProfileImage('poster', new Blob(['x']))).rejects.toThrow(TypeError);
    expect(api.requests).toEqual([]);
  });
});
