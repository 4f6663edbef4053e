import { CONTENT, TEXT, getList, request } from './request.js';

// Friends, friend requests, user search and presence. User names travel as path or
// query values, escaped so that any name reaches the service whole.
const name = (username) => encodeURIComponent(username);

export const FRIENDS_PAGE_SIZE = 5;

/** One page (from 0) of the user's friends: `{ count, friends }`, the friends as user records. */
export async function fetchFriends(page, { signal } = {}) {
  const url = `users/friends/my?size=${FRIENDS_PAGE_SIZE}&page=${page}`;
  const answer = await request('GET', url, { signal, expect: CONTENT });
  return { count: answer.count, friends: answer.content.map((friendship) => friendship?.target) };
}

/** One page (from 0) of the friend requests the user received: `{ id, sender }` records. */
export const fetchReceivedFriendRequests = (page, { signal } = {}) =>
  getList(`users/friends/requests/received?size=${FRIENDS_PAGE_SIZE}&page=${page}`, { signal });

/** The user records whose names match the text. */
export async function searchUsers(text, { signal } = {}) {
  const answer = await request('GET', `app2/users/search/${name(text)}`, { signal, expect: CONTENT });
  return answer.content;
}

/** The presence reports of these users (one name or a list), `PresenceRecord`s, several per user possible. */
export const fetchPresence = (usernames, { signal } = {}) =>
  getList(`events/presense?users=${[usernames].flat().map(name).join(',')}`, { signal });

/** The friendship between the signed-in user and this one: "none", "friend", "sended" or "received". */
export const fetchFriendshipStatus = (username, { signal } = {}) =>
  request('GET', `users/friends/status/${name(username)}`, { signal, expect: TEXT });

/** Asks this user for friendship, or accepts the request this user sent. */
export async function sendFriendRequest(username, { signal } = {}) {
  await request('PUT', `users/friends/requests/${name(username)}`, { signal });
}

/** Accepts the friend request this user sent: the same request as asking them. */
export const acceptFriendRequest = sendFriendRequest;

/** Ends the friendship with this user. */
export async function endFriendship(username, { signal } = {}) {
  await request('DELETE', `users/friends/${name(username)}`, { signal });
}
