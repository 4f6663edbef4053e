// Friendships and friend requests between users, by user id. A pair of users is in at
// most one of three states: friends, one pending request (from one to the other), or
// nothing. The statuses are named as the client reads them, from one user's side:
// "friend", "sended" (this user asked), "received" (the other user asked), "none".
import { expect, keptPart } from '../kept/parts.js';
import { findUserById, findUserByName } from '../users/demoUsers.js';
import { seedFriendships, seedRequests } from './friendSeed.js';

const seedClock = Date.parse('2025-11-20T20:00:00.000Z');
const hour = 60 * 60 * 1000;

const pairKey = (a, b) => (a < b ? `${a}|${b}` : `${b}|${a}`);
const newestFirst = (a, b) => b.at - a.at || b.id - a.id;

export function createFriendStore({ now = Date.now, friendships = seedFriendships, requests = seedRequests, onChange = () => {} } = {}) {
  const friends = new Map(); // pairKey -> { id, a, b, at }
  const pending = new Map(); // pairKey -> { id, sender, receiver, at }
  let nextId = 1;

  function seedId(username) {
    const user = findUserByName(username);
    if (!user) throw new Error(`friend seed names an unknown user "${username}"`);
    return user.id;
  }

  function seed() {
    friends.clear();
    pending.clear();
    nextId = 1;
    // Listed newest first: the first entry gets the latest time.
    friendships.forEach(([a, b], i) => befriend(seedId(a), seedId(b), seedClock - i * hour));
    requests.forEach(([sender, receiver], i) => ask(seedId(sender), seedId(receiver), seedClock - i * hour));
  }

  function befriend(a, b, at = now()) {
    pending.delete(pairKey(a, b));
    const friendship = { id: nextId++, a, b, at };
    friends.set(pairKey(a, b), friendship);
    return friendship;
  }

  function ask(sender, receiver, at = now()) {
    const request = { id: nextId++, sender, receiver, at };
    pending.set(pairKey(sender, receiver), request);
    return request;
  }

  function requireOther(me, other) {
    if (typeof me !== 'string' || typeof other !== 'string') throw new TypeError('users are named by their ids');
    if (me === other) throw new RangeError('a user cannot be their own friend');
  }

  /** The relation as `me` sees it. */
  function status(me, other) {
    const key = pairKey(me, other);
    if (friends.has(key)) return 'friend';
    const request = pending.get(key);
    if (!request) return 'none';
    return request.sender === me ? 'sended' : 'received';
  }

  const isUser = (id) => findUserById(id) !== null;

  seed();
  return {
    reset() {
      seed();
      onChange();
    },
    status,

    /** `me` asks `other`, or accepts the request `other` sent. Answers the status afterwards. */
    request(me, other) {
      requireOther(me, other);
      const before = status(me, other);
      if (before === 'received') befriend(me, other);
      else if (before === 'none') ask(me, other);
      if (before !== 'friend' && before !== 'sended') onChange();
      return { before, after: status(me, other) };
    },

    /** Withdraws the request `me` sent or declines the one `me` received; false when there is none. */
    cancelRequest(me, other) {
      requireOther(me, other);
      const withdrawn = pending.delete(pairKey(me, other));
      if (withdrawn) onChange();
      return withdrawn;
    },

    /** Ends the friendship; false when they are not friends. */
    remove(me, other) {
      requireOther(me, other);
      const ended = friends.delete(pairKey(me, other));
      if (ended) onChange();
      return ended;
    },

    /** `me`'s friendships, newest first: `{ id, friend (id), at }`. */
    friendsOf(me) {
      return [...friends.values()]
        .filter((f) => f.a === me || f.b === me)
        .sort(newestFirst)
        .map((f) => ({ id: f.id, friend: f.a === me ? f.b : f.a, at: f.at }));
    },

    /** The requests `me` received, newest first: `{ id, sender (id), at }`. */
    receivedBy(me) {
      return [...pending.values()]
        .filter((r) => r.receiver === me)
        .sort(newestFirst)
        .map((r) => ({ id: r.id, sender: r.sender, at: r.at }));
    },

    snapshot: () => ({ nextId, friends: [...friends.values()], pending: [...pending.values()] }),

    restore(value) {
      expect(Number.isInteger(value?.nextId) && Array.isArray(value.friends) && Array.isArray(value.pending), '{ nextId, friends, pending }');
      for (const f of value.friends) expect(isUser(f?.a) && isUser(f.b) && Number.isInteger(f.id), 'a friendship of two demo users');
      for (const r of value.pending) expect(isUser(r?.sender) && isUser(r.receiver) && Number.isInteger(r.id), 'a request between two demo users');
      friends.clear();
      pending.clear();
      for (const f of value.friends) friends.set(pairKey(f.a, f.b), f);
      for (const r of value.pending) pending.set(pairKey(r.sender, r.receiver), r);
      nextId = value.nextId;
    },
  };
}

// The service's one store.
const friendsChanged = keptPart('friends', { snapshot: () => friendStore.snapshot(), restore: (value) => friendStore.restore(value) });
export const friendStore = createFriendStore({ onChange: () => friendsChanged() });
