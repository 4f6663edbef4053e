// The friends, users and upload requests of api/ against the stand-in service: the paths
// the client writes are the ones the service answers, and its answers have the shapes the
// pages read.
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startStandInService } from '../test/standInService.js';
import { apiClient } from './apiClient.js';
import {
  acceptFriendRequest,
  endFriendship,
  fetchFriends,
  fetchFriendshipStatus,
  fetchPresence,
  fetchReceivedFriendRequests,
  searchUsers,
  sendFriendRequest,
} from './friends.js';
import { fetchUser, uploadProfileImage } from './users.js';

let service;
const original = { baseURL: apiClient.defaults.baseURL, adapter: apiClient.defaults.adapter };

beforeAll(async () => {
  service = await startStandInService();
  apiClient.defaults.baseURL = service.apiBaseUrl;
  // jsdom's XMLHttpRequest would apply CORS for the jsdom page origin, which the service does not grant.
  apiClient.defaults.adapter = 'fetch';
});
afterAll(async () => {
  Object.assign(apiClient.defaults, original);
  await service?.stop();
});
beforeEach(async () => {
  await service.reset();
});

async function signIn(username) {
  const { accessToken } = await service.mintTokens(username);
  document.cookie = `access=${accessToken}; max-age=600`;
  document.cookie = `refreshTime=${Date.now()}; max-age=600`;
}

const control = async (method, path, body) =>
  (await fetch(`${service.origin}/__test/${path}`, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  })).json();

const names = (users) => users.map((user) => user.username);

// A PNG as far as its header: signature and IHDR with the size.
function pngHeader(width, height) {
  const bytes = new Uint8Array(64);
  bytes.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
  const view = new DataView(bytes.buffer);
  view.setUint32(16, width);
  view.setUint32(20, height);
  return bytes;
}

describe('friends against the stand-in service', () => {
  it('pages of friends, the requests received and the statuses read as the pages expect them', async () => {
    await signIn('demo');
    const first = await fetchFriends(0);
    expect(first.count).toBe(11);
    expect(names(first.friends)).toEqual(['mira', 'kaito', 'yuna', 'hikaru', 'rin']);
    expect(names((await fetchFriends(2)).friends)).toEqual(['miyu']);

    const requests = await fetchReceivedFriendRequests(0);
    expect(names(requests.map((r) => r.sender))).toEqual(['sora', 'haru']);
    expect(requests.every((r) => r.id !== undefined)).toBe(true);

    expect(await Promise.all(['mira', 'sora', 'lev'].map((name) => fetchFriendshipStatus(name)))).toEqual(['friend', 'received', 'sended']);
  });

  it('accepting, ending and asking again move the status as the friend button shows it', async () => {
    await signIn('demo');
    await acceptFriendRequest('sora');
    expect(await fetchFriendshipStatus('sora')).toBe('friend');
    expect(names((await fetchFriends(0)).friends)[0]).toBe('sora');
    await endFriendship('sora');
    expect(await fetchFriendshipStatus('sora')).toBe('none');
    await sendFriendRequest('sora');
    expect(await fetchFriendshipStatus('sora')).toBe('sended');
  });

  it('user search, user records and presence', async () => {
    await signIn('mira');
    expect(names(await searchUsers('MI'))).toEqual(['mira', 'miyu', 'nanami']);
    expect(await searchUsers('ми ра')).toEqual([]);
    expect(await fetchUser('sora')).toMatchObject({ username: 'sora', level: 3, subscriptions: [{ endDate: '2024-01-10T00:00:00.000Z' }] });

    await control('POST', 'presence', { username: 'demo', anime_title: 'Сад', episode: 2, translation: 'AniDUB', time: 65 });
    const [record] = await fetchPresence(['demo', 'sora']);
    expect(record).toMatchObject({ username: 'demo', anime_title: 'Сад', episode: 2, translation: 'AniDUB', time: 65 });
    expect(Math.abs(record.updated_at - Date.now() / 1000)).toBeLessThan(5);
  });

  it('an avatar upload arrives as the form field "upload" and is kept with its size', async () => {
    // The test DOM's FormData and Blob are not the ones Node's fetch sends; the web view has one kind of each.
    const nodeFormData = (await new Request('http://form.test/', { method: 'POST', body: new URLSearchParams('a=1') }).formData()).constructor;
    const nodeBlob = new Response('').blob().then((blob) => blob.constructor);
    vi.stubGlobal('FormData', nodeFormData);
    const NodeBlob = await nodeBlob;
    await signIn('demo');
    await uploadProfileImage('avatar', new NodeBlob([pngHeader(250, 250)], { type: 'image/png' }));
    const { uploads } = await control('GET', 'uploads');
    expect(uploads.map((u) => [u.username, u.kind, u.type, u.width, u.height])).toEqual([['demo', 'avatar', 'image/png', 250, 250]]);
  });
});
