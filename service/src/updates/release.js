// What the stand-in's update manifest offers: the running client's version (the host's,
// from the top-level CMakeLists.txt), the version a switch asks for, and the release texts.
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const repoDir = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

/** The release an update offer names unless a switch gives another version. */
export const newerVersion = '0.6.0';
export const releaseDate = '2025-11-20T09:30:00+03:00';
export const releaseNotes = (version) =>
  `Velmora ${version}: плеер запускается быстрее, пропуск опенингов стал точнее, исправлены ошибки.`;

/** Names the `update:offer` switch accepts besides a version text of its own. */
export const offerKeywords = ['none', 'newer', 'same', 'prerelease'];

/** The version the client runs: `project(velmora VERSION x.y.z)` of the top-level CMakeLists.txt. */
export function hostVersion(cmakeFile = resolve(repoDir, 'CMakeLists.txt')) {
  let text;
  try {
    text = readFileSync(cmakeFile, 'utf8');
  } catch (err) {
    throw new Error(`cannot read the client's version from ${cmakeFile}: ${err.message}`);
  }
  const m = /project\s*\(\s*velmora\b[^)]*?\bVERSION\s+(\d+\.\d+\.\d+)/i.exec(text);
  if (!m) throw new Error(`${cmakeFile} has no "project(velmora VERSION x.y.z)"`);
  return m[1];
}

/**
 * The version the manifest offers for the switch value `offer` to a client running `current`,
 * or null when it offers nothing (the switch off or "none"): "newer" is 0.6.0, "same" the
 * running version, "prerelease" the running version with "-beta" (lower in version order);
 * any other text is offered as it stands, so tests can send "v0.6.0" or a malformed version.
 */
export function offeredVersion(offer, current) {
  switch (offer) {
    case undefined:
    case 'none':
      return null;
    case 'newer':
      return newerVersion;
    case 'same':
      return current;
    case 'prerelease':
      return `${current}-beta`;
    default:
      return offer;
  }
}
