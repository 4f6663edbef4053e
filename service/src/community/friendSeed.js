// Who is whose friend and who asked whom when the service starts (and after a reset).
// Lists are newest first; the service answers friends and requests newest first too.

/** [user, user]: friendships. demo's eleven friends make three pages of 5, mira first. */
export const seedFriendships = [
  ['demo', 'mira'],
  ['demo', 'kaito'],
  ['demo', 'yuna'],
  ['demo', 'hikaru'],
  ['demo', 'rin'],
  ['demo', 'taiga'],
  ['demo', 'nanami'],
  ['demo', 'kenta'],
  ['demo', 'asuka'],
  ['demo', 'ren'],
  ['demo', 'miyu'],
  ['mira', 'yuna'],
  ['mira', 'rin'],
];

/** [sender, receiver]: pending friend requests. */
export const seedRequests = [
  ['sora', 'demo'],
  ['haru', 'demo'],
  ['demo', 'lev'],
  ['hikaru', 'mira'],
];
