// The icon font files made from the published variable font (icon_font.py, with fontTools) and
// kept in service/generated/fonts/ (VELMORA_FONTS_DIR moves it), one file per variant asked
// for: the first request for a variant waits for it, later ones find it there. A file's name
// is a hash of the variant, the font's version and the generator, so a new one of either
// makes new files rather than reusing stale ones.
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { HttpError } from '../http.js';

const require = createRequire(import.meta.url);
const here = dirname(fileURLToPath(import.meta.url));
const generator = join(here, 'icon_font.py');
const published = require.resolve('material-symbols/material-symbols-rounded.woff2');
const { version } = require('material-symbols/package.json');
const UNKNOWN_ICONS = 3;

// fontTools comes from Debian's packages (scripts/setup), which the system interpreter sees.
const python = existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';

export const fontsDir = () => process.env.VELMORA_FONTS_DIR || resolve(here, '../../generated/fonts');

/** The name of the file a made variant is kept in (served under /fonts/files/). */
export const MADE_FILE = /^material-symbols-rounded-[0-9a-f]{16}\.woff2$/;

const fingerprint = createHash('sha256').update(version).update(readFileSync(generator)).digest('hex');
const fileName = (key) =>
  `material-symbols-rounded-${createHash('sha256').update(fingerprint).update(key).digest('hex').slice(0, 16)}.woff2`;

function run(args) {
  return new Promise((done, fail) => {
    execFile(python, [generator, ...args], { maxBuffer: 1 << 20 }, (err, _stdout, stderr) => {
      if (!err) return done();
      // The script's own last word (an exception's line, a missing module) says what went wrong.
      const why = stderr.trim().split('\n').pop() || err.message;
      return fail(Object.assign(new Error(`icon_font.py ${args[0]}: ${why}`), { code: err.code, stderr }));
    });
  });
}

// One making of a file at a time, however many requests wait for it.
const making = new Map();
function once(path, make) {
  if (existsSync(path)) return Promise.resolve(path);
  if (!making.has(path)) {
    making.set(
      path,
      make()
        .then(() => path)
        .finally(() => making.delete(path)),
    );
  }
  return making.get(path);
}

// Reading the published woff2 rebuilds all its glyphs (seconds); the decoded font is read lazily.
function decodedSource() {
  const path = join(fontsDir(), `material-symbols-rounded-${version}.ttf`);
  return once(path, () => run(['decode', published, path]));
}

function unknownIcons(err) {
  const names = err.stderr.trim().split('\n');
  return new HttpError(400, `icon_names: the icon font has no icon ${names.map((n) => `"${n}"`).join(', ')}`);
}

/** Makes (or finds) the file of `variant` (see iconFontVariant) and answers its name. */
export async function madeIconFont(variant) {
  mkdirSync(fontsDir(), { recursive: true });
  const name = fileName(variant.key);
  const path = join(fontsDir(), name);
  await once(path, async () => {
    const source = await decodedSource();
    const [axes, icons] = variant.key.split(';');
    try {
      await run(['build', source, path, ...(axes ? ['--axes', axes] : []), ...(icons ? ['--icons', icons] : [])]);
    } catch (err) {
      if (err.code === UNKNOWN_ICONS) throw unknownIcons(err);
      throw err;
    }
  });
  return name;
}

/** The published variable font, served as it is for the full ranges of every axis. */
export const publishedIconFont = published;
