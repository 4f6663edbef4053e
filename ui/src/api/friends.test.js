import { describe, it } from 'vitest';
import { checkRequest } from '../test/apiCases.js';
import {
  endFriendship,
  fetchFriends,
  fetchFriendshipStatus,
  fetchPresence,
  fetchReceivedFriendRequests,
  searchUsers,
  acceptFriendRequest,
  sendFriendRequest,
} from './friends.js';

const mira = { id: 'u-2', username: 'mira', level: 4, sub: true };
const lev = { id: 'u-3', username: 'lev', level: 1 };
const presence = { username: 'mira', updated_at: 1767225600, anime_title: 'Сад', episode: 2, translation: 'AniDUB', time: 300 };

describe('friends and presence', () => {
  // name, call, method, URL, answer, what the caller gets
  it.each([
    ['a page of friends: the count and the friends themselves', (o) => fetchFriends(2, o), 'GET', 'users/friends/my?size=5&page=2',
      { count: 11, content: [{ id: 1, target: mira }, { id: 2, target: lev }] }, { count: 11, friends: [mira, lev] }],
    ['a page of friends without a count', (o) => fetchFriends(0, o), 'GET', 'users/friends/my?size=5&page=0',
      { content: [] }, { count: undefined, friends: [] }],
    ['the friend requests received', (o) => fetchReceivedFriendRequests(0, o), 'GET', 'users/friends/requests/received?size=5&page=0',
      [{ id: 7, sender: lev }], [{ id: 7, sender: lev }]],
    ['a user search', (o) => searchUsers('ми ра', o), 'GET', 'app2/users/search/%D0%BC%D0%B8%20%D1%80%D0%B0',
      { content: [mira], totalElements: 1 }, [mira]],
    ['the presence of several users', (o) => fetchPresence(['mira', 'lev'], o), 'GET', 'events/presense?users=mira,lev',
      [presence], [presence]],
    ['the presence of one user', (o) => fetchPresence('mira', o), 'GET', 'events/presense?users=mira', [], []],
    ['the friendship status', (o) => fetchFriendshipStatus('mira', o), 'GET', 'users/friends/status/mira', 'received', 'received'],
    ['a friend request (also accepts one received)', (o) => sendFriendRequest('lev', o), 'PUT', 'users/friends/requests/lev', {}, undefined],
    ['accepting the request of a user with an unusual name', (o) => acceptFriendRequest('a/b c', o), 'PUT', 'users/friends/requests/a%2Fb%20c', {}, undefined],
    ['the end of a friendship', (o) => endFriendship('lev', o), 'DELETE', 'users/friends/lev', {}, undefined],
  ])('%s', async (_, call, method, url, answer, result) => {
    await checkRequest({ call, sent: [{ method, url }], answers: { [url]: answer }, result });
  });
});
