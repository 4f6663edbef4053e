// The stand-in's user accounts. Each public record has the shape the client
// reads as a user record (id, username, level, sub, subscriptions); passwords
// live beside the records so that no answer can carry them by accident.
// Ids contain "-": the client tells an id from a user name by that.
//
// Accounts change during a run (a new password, Premium from a gift code), and with a state
// folder those changes outlast a restart; resetAccounts() returns them to the start data below.
import { randomBytes, scryptSync, timingSafeEqual } from 'node:crypto';
import { expect, keptPart } from '../kept/parts.js';

// The first three are the accounts every area knows; the others fill the friend lists
// (demo has eleven friends: three pages of 5). Friends and requests: src/community/friendSeed.js.
const account = (n, username, password, level, premiumUntil = null, subscriptions = []) => ({
  password,
  record: {
    id: `7d3c1a52-0b4e-4f61-9a27-5e8d2c6b${String(n).padStart(4, '0')}`,
    username,
    level,
    sub: premiumUntil !== null,
    subscriptions: premiumUntil === null ? subscriptions : [...subscriptions, { endDate: premiumUntil }],
  },
});

const accounts = [
  account(1, 'demo', 'velmora-demo', 12),
  account(2, 'mira', 'mira-premium', 34, '2031-03-05T00:00:00.000Z'),
  account(3, 'sora', 'sora-lapsed', 3, null, [{ endDate: '2024-01-10T00:00:00.000Z' }]),
  account(4, 'kaito', 'kaito-demo', 8),
  account(5, 'yuna', 'yuna-demo', 21, '2030-09-01T00:00:00.000Z'),
  account(6, 'hikaru', 'hikaru-demo', 5),
  account(7, 'rin', 'rin-demo', 17),
  account(8, 'taiga', 'taiga-demo', 2),
  account(9, 'nanami', 'nanami-demo', 27, '2030-12-24T00:00:00.000Z'),
  account(10, 'kenta', 'kenta-demo', 9),
  account(11, 'asuka', 'asuka-demo', 14),
  account(12, 'ren', 'ren-demo', 1),
  account(13, 'miyu', 'miyu-demo', 6),
  account(14, 'haru', 'haru-demo', 4),
  account(15, 'lev', 'lev-demo', 7),
];

const byName = new Map(accounts.map((a) => [a.record.username, a]));
const byId = new Map(accounts.map((a) => [a.record.id, a]));
const startRecords = new Map(accounts.map((a) => [a.record.id, structuredClone(a.record)]));

// Passwords users chose themselves, as scrypt hashes with their salt: the text is never kept.
const chosenPasswords = new Map(); // user id -> { salt, hash }
const hashOf = (password, salt) => scryptSync(password, salt, 32);

const accountsChanged = keptPart('accounts', {
  snapshot: () => ({
    records: accounts.map((a) => a.record),
    passwords: [...chosenPasswords].map(([id, { salt, hash }]) => ({ id, salt: salt.toString('hex'), hash: hash.toString('hex') })),
  }),
  restore(value) {
    expect(Array.isArray(value?.records) && Array.isArray(value?.passwords), '{ records: [...], passwords: [...] }');
    for (const r of value.records) expect(byId.has(r?.id) && byId.get(r.id).record.username === r.username, `a demo account's record, got ${JSON.stringify(r)?.slice(0, 80)}`);
    for (const p of value.passwords) expect(byId.has(p?.id) && /^[0-9a-f]+$/.test(p.salt) && /^[0-9a-f]{64}$/.test(p.hash), 'a password of a demo account as hex salt and hash');
    for (const r of value.records) replaceRecord(byId.get(r.id).record, r);
    chosenPasswords.clear();
    for (const p of value.passwords) chosenPasswords.set(p.id, { salt: Buffer.from(p.salt, 'hex'), hash: Buffer.from(p.hash, 'hex') });
  },
});

// Sessions hold the record objects, so a record changes in place.
function replaceRecord(record, value) {
  for (const key of Object.keys(record)) delete record[key];
  Object.assign(record, structuredClone(value));
}

export const demoUsernames = () => accounts.map((a) => a.record.username);

export function findUserByName(username) {
  return byName.get(username)?.record ?? null;
}

export function findUserById(id) {
  return byId.get(id)?.record ?? null;
}

/** The user record when the name and password match an account, else null. */
export function checkPassword(username, password) {
  const account = byName.get(username);
  if (!account || typeof password !== 'string') return null;
  const chosen = chosenPasswords.get(account.record.id);
  const matches = chosen ? timingSafeEqual(hashOf(password, chosen.salt), chosen.hash) : account.password === password;
  return matches ? account.record : null;
}

/** Replaces the password of the account with this id; the old one stops working. */
export function changePassword(userId, password) {
  if (!byId.has(userId)) throw new Error(`no account with id ${userId}`);
  if (typeof password !== 'string') throw new TypeError('the password must be a text');
  const salt = randomBytes(16);
  chosenPasswords.set(userId, { salt, hash: hashOf(password, salt) });
  accountsChanged();
}

const DAY_MS = 24 * 60 * 60 * 1000;

/**
 * Gives the account `days` of Premium: a new subscription ending `days` after the
 * latest running one (or after `now`). Returns the changed record.
 */
export function grantPremium(userId, days, now = Date.now()) {
  const record = byId.get(userId)?.record;
  if (!record) throw new Error(`no account with id ${userId}`);
  const running = record.subscriptions.map((s) => Date.parse(s.endDate)).filter((end) => end > now);
  const from = Math.max(now, ...running);
  record.subscriptions.push({ endDate: new Date(from + days * DAY_MS).toISOString() });
  record.sub = true;
  accountsChanged();
  return record;
}

/** Every account back to its start: demo password, start record (same objects, so sessions see it). */
export function resetAccounts() {
  chosenPasswords.clear();
  for (const { record } of accounts) replaceRecord(record, startRecords.get(record.id));
  accountsChanged();
}

/** Every user record, in account order. */
export const allUsers = () => accounts.map((a) => a.record);
