// The demo installers and their minisign signatures, made by service/scripts/make-installers
// into service/generated/updates/ (VELMORA_UPDATES_DIR moves it).
import { readFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { HttpError } from '../http.js';

const serviceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

export const updatesDir = () => process.env.VELMORA_UPDATES_DIR || resolve(serviceDir, 'generated/updates');

/** The platform the demo installer is for (target "-" arch). */
export const demoPlatform = 'linux-x86_64';

/** Files served under the updates' files path; nothing else there is. */
export const servedFiles = new Set([
  'velmora-demo-installer.sh',
  'velmora-demo-installer-tampered.sh',
  'velmora-empty-installer',
  'velmora-demo-installer-large.sh',
]);

/**
 * What the manifest names for each value of the `update:installer` switch: the file to
 * download and the signature file that goes with it in the manifest.
 */
export const installerVariants = {
  // The installer with its signature by the demo key: the client installs it.
  signed: { file: 'velmora-demo-installer.sh', signature: 'velmora-demo-installer.sh.minisig' },
  // Signed by a key the client does not trust: "UnexpectedKeyId".
  'other-key': { file: 'velmora-demo-installer.sh', signature: 'velmora-demo-installer.sh.other.minisig' },
  // Changed after signing (one line more, still a working installer): "InvalidSignature".
  'bad-signature': { file: 'velmora-demo-installer-tampered.sh', signature: 'velmora-demo-installer.sh.minisig' },
  // Zero bytes, correctly signed: the download has no pieces; the install finds no installer.
  empty: { file: 'velmora-empty-installer', signature: 'velmora-empty-installer.minisig' },
  // About 200 MiB, for benchmarks; made on demand by `make-installers --large`.
  large: { file: 'velmora-demo-installer-large.sh', signature: 'velmora-demo-installer-large.sh.minisig', large: true },
};

const makeHint = (variant) =>
  `run service/scripts/make-installers${variant.large ? ' --large' : ''} (the demo installers are made at setup)`;

/** The manifest's signature text of a variant: standard base64 of the signature file's text. */
export async function signatureOf(variant) {
  let text;
  try {
    text = await readFile(join(updatesDir(), variant.signature));
  } catch (err) {
    if (err.code !== 'ENOENT') throw err;
    throw new HttpError(500, `${variant.signature} is missing in ${updatesDir()}; ${makeHint(variant)}`);
  }
  return text.toString('base64');
}

export function missingInstaller(file) {
  const variant = Object.values(installerVariants).find((v) => v.file === file);
  return `${file} is missing in ${updatesDir()}; ${makeHint(variant ?? {})}`;
}
