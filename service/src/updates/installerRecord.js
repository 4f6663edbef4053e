// Reads what the demo installer (service/installers/demo-installer.sh) wrote down when the
// client started it: its own path, its working directory and its arguments, each field
// followed by a NUL byte. End-to-end tests choose the file through VELMORA_INSTALLER_RECORD
// in the client's environment, which the installer inherits.
import { readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/** Where the installer writes when VELMORA_INSTALLER_RECORD is not set (it uses TMPDIR, else /tmp). */
export const defaultRecordPath = () => join(tmpdir(), 'velmora-demo-installer.record');

/** The text of a record as `{ program, cwd, args }`. */
export function parseInstallerRecord(text) {
  if (!text.endsWith('\0')) throw new Error('an installer record ends with a NUL byte');
  const [program, cwd, ...args] = text.slice(0, -1).split('\0');
  if (cwd === undefined) throw new Error('an installer record holds at least the program and its working directory');
  return { program, cwd, args };
}

/** The record at `path`, or null while there is none. */
export async function readInstallerRecord(path = defaultRecordPath()) {
  let text;
  try {
    text = await readFile(path, 'utf8');
  } catch (err) {
    if (err.code === 'ENOENT') return null;
    throw err;
  }
  return parseInstallerRecord(text);
}
