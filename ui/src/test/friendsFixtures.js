// Users, friend pages and presence records as the service answers them, for the
// friends and profile pages' tests.

/** A user record; ids contain "-" as the service's do. */
export function userRecord(username, fields = {}) {
  return { id: `id-${username}`, username, level: 7, sub: false, subscriptions: [], ...fields };
}

export const friendsPath = (page) => `users/friends/my?size=5&page=${page}`;
export const requestsPath = 'users/friends/requests/received?size=5&page=0';
export const presencePath = (names) => `events/presense?users=${names.join(',')}`;
export const userSearchPath = (text) => `app2/users/search/${encodeURIComponent(text)}`;

/** One page of the friend list answer: `count` and the friendships of these users. */
export const friendPage = (count, users) => ({ count, content: users.map((target, i) => ({ id: i + 1, target })) });

/** A presence record reported `secondsAgo` seconds before now. */
export function presenceRecord(username, secondsAgo, fields = {}) {
  return {
    username,
    updated_at: Date.now() / 1000 - secondsAgo,
    anime_title: 'Клинок звёздного ветра',
    episode: 3,
    translation: 'AniDUB',
    time: 727,
    ...fields,
  };
}
