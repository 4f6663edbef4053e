import { readJson, writeJson } from '../host/store.js';

/** Writes `value` as JSON indented by two spaces. Never rejects: a failure is only logged. */
export async function saveJson(filename, value) {
  try {
    await writeJson(filename, JSON.stringify(value, null, 2));
    console.log('Данные сохранены!');
  } catch (error) {
    console.error('Ошибка сохранения:', error);
  }
}

/**
 * Reads and parses a document. A host failure (such as a missing file) or text that is
 * no JSON is logged and rejects with an Error whose message is "null"; callers use their own default.
 */
export async function loadJson(filename) {
  try {
    return JSON.parse(await readJson(filename));
  } catch (error) {
    console.error('Ошибка загрузки:', error);
    throw new Error('null');
  }
}
