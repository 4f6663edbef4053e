import { loadJson, saveJson } from './jsonFiles.js';
import { isTitleRecord, isUserRecord } from './recordShapes.js';

export const TITLES_FILE = 'animes.json';
export const USERS_FILE = 'users.json';
const RECORD_CHECKS = { [TITLES_FILE]: isTitleRecord, [USERS_FILE]: isUserRecord };

/**
 * The well-formed records of a cache file (an empty list when it cannot be read) and
 * whether any were dropped: a malformed record is never shown, and the next write leaves it out.
 */
async function loadList(filename) {
  let list;
  try {
    list = await loadJson(filename);
  } catch {
    return { records: [], dropped: false };
  }
  if (!Array.isArray(list)) return { records: [], dropped: false };
  const records = list.filter(RECORD_CHECKS[filename]);
  const dropped = records.length !== list.length;
  if (dropped) console.error(`${filename}: ${list.length - records.length} malformed record(s) dropped`);
  return { records, dropped };
}

// Updates of one file run one after another: home lists and search answer at the same
// time, and two overlapping read-then-write rounds would drop each other's records.
const pending = new Map();
function updateInTurn(filename, update) {
  const previous = pending.get(filename) ?? Promise.resolve();
  const next = previous.then(update);
  const settled = next.catch(() => {});
  pending.set(filename, settled);
  settled.then(() => {
    if (pending.get(filename) === settled) pending.delete(filename);
  });
  return next;
}

const isRecord = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const isEmptyRecord = (value) => !isRecord(value) || Object.keys(value).length === 0;

/** Replaces the cached record with the same id by `record`, placed at the end. */
function replaceOne(filename, record) {
  if (isEmptyRecord(record)) return Promise.resolve();
  return updateInTurn(filename, async () => {
    const kept = (await loadList(filename)).records.filter((cached) => cached.id !== record.id);
    kept.push(record);
    await saveJson(filename, kept);
  });
}

/** Puts the records whose id is not cached yet in front of the cached ones; cached records are not refreshed. */
function addMissing(filename, records) {
  if (!Array.isArray(records)) {
    return Promise.reject(new TypeError(`Caching into ${filename} needs a list of records, got ${typeof records}`));
  }
  return updateInTurn(filename, async () => {
    const { records: cached, dropped } = await loadList(filename);
    const known = new Set(cached.map((record) => record.id));
    const added = [];
    for (const record of records) {
      if (!isRecord(record) || known.has(record.id)) continue;
      known.add(record.id); // a list naming a title twice adds it once
      added.push(record);
    }
    if (added.length > 0 || dropped) await saveJson(filename, [...added, ...cached]);
  });
}

/** The cached title whose `id` equals `id` exactly (no conversion), or undefined. */
export async function getCachedTitle(id) {
  return (await loadList(TITLES_FILE)).records.find((record) => record.id === id);
}

export const cacheTitle = (record) => replaceOne(TITLES_FILE, record);
export const cacheTitles = (records) => addMissing(TITLES_FILE, records);

/** The cached user: by `id` when the key contains "-", otherwise by `username`; null when none. */
export async function getCachedUser(key) {
  const { records: users } = await loadList(USERS_FILE);
  console.log(users);
  const field = String(key).includes('-') ? 'id' : 'username';
  return users.find((record) => record[field] === key) ?? null;
}

export const cacheUser = (record) => replaceOne(USERS_FILE, record);
export const cacheUsers = (records) => addMissing(USERS_FILE, records);
