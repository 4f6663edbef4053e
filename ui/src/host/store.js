import { invoke } from './invoke.js';

// The host's JSON store moves text: callers serialise before writing and parse after reading.

/** Resolves with the document's whole text; rejects with the host's error text (e.g. "Файл не найден"). */
export const readJson = (filename) => invoke('read_json', { filename });

/** Replaces the document with `data` (a text); resolves with null. */
export const writeJson = (filename, data) => invoke('write_json', { filename, data });
