// The state folder: one JSON file per kept part (sessions.json, accounts.json, …), read at
// start and written whole after each change of its part (to a temporary name, then renamed,
// so that a file is never half written). A file that cannot be read back stops the start
// with its name: the service never runs on, or overwrites, a state it could not restore.
import { mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { keptParts, listenToKeptParts } from './parts.js';

export class StateFolderError extends Error {}

function readPart(file) {
  let text;
  try {
    text = readFileSync(file, 'utf8');
  } catch (err) {
    if (err.code === 'ENOENT') return undefined;
    throw new StateFolderError(`cannot read the state file ${file}: ${err.message}`);
  }
  try {
    return JSON.parse(text);
  } catch (err) {
    throw new StateFolderError(`the state file ${file} is not valid JSON (${err.message}); move it away to start that part afresh`);
  }
}

/** Restores every kept part from `dir` (made when missing) and keeps writing their changes there. */
export function openStateFolder(dir) {
  try {
    mkdirSync(dir, { recursive: true });
  } catch (err) {
    throw new StateFolderError(`cannot make the state folder ${dir}: ${err.message}`);
  }
  const parts = keptParts();
  const fileOf = (name) => join(dir, `${name}.json`);
  const restored = [];
  for (const { name, restore } of parts) {
    const snapshot = readPart(fileOf(name));
    if (snapshot === undefined) continue;
    try {
      restore(snapshot);
    } catch (err) {
      throw new StateFolderError(`the state file ${fileOf(name)} cannot be restored: ${err.message}; move it away to start that part afresh`);
    }
    restored.push(name);
  }

  const write = (name) => {
    const part = parts.find((p) => p.name === name);
    const file = fileOf(name);
    writeFileSync(`${file}.tmp`, `${JSON.stringify(part.snapshot())}\n`, { mode: 0o600 });
    renameSync(`${file}.tmp`, file);
  };
  listenToKeptParts(write);
  return { dir, restored, close: () => listenToKeptParts(null) };
}
