import { loadJson, saveJson } from './jsonFiles.js';

export const LOCAL_STORAGE_FILE = 'local-storage.json';

function localStorageSnapshot() {
  const snapshot = {};
  for (let i = 0; i < localStorage.length; i += 1) {
    const key = localStorage.key(i);
    snapshot[key] = localStorage.getItem(key);
  }
  return snapshot;
}

/** Sets a localStorage key, then mirrors the whole localStorage into "local-storage.json" (not awaited). */
export function setPersistentItem(key, value) {
  localStorage.setItem(key, value);
  saveJson(LOCAL_STORAGE_FILE, localStorageSnapshot());
}

/**
 * Copies every member of "local-storage.json" into localStorage; keys missing from the file stay.
 * A missing or unreadable file, or a document that is not an object of texts, changes nothing.
 */
export async function restoreLocalStorage() {
  let saved;
  try {
    saved = await loadJson(LOCAL_STORAGE_FILE);
  } catch {
    return; // loadJson has logged why
  }
  if (saved === null || typeof saved !== 'object' || Array.isArray(saved)) {
    console.error(`${LOCAL_STORAGE_FILE} does not hold a JSON object; localStorage left as it is`);
    return;
  }
  for (const [key, value] of Object.entries(saved)) {
    if (typeof value === 'string') localStorage.setItem(key, value);
    else console.error(`${LOCAL_STORAGE_FILE}: "${key}" is not a text; skipped`);
  }
}

/** The localStorage value of `key` parsed as JSON; null when absent or not JSON (the latter logged). */
export function readJsonItem(key) {
  const text = localStorage.getItem(key);
  if (text === null) return null;
  try {
    return JSON.parse(text);
  } catch (error) {
    console.error(`localStorage "${key}" is not valid JSON:`, error);
    return null;
  }
}
