#!/usr/bin/env node
// Makes the icon font files that take seconds to make, so that no request waits for them:
// the default instance of the whole icon font (what "family=Material Symbols Rounded" asks
// for), kept in service/generated/fonts/ beside the decoded variable font it is made from.
// Whatever is already there is kept. Other variants are made when first asked for.
import { madeIconFont, fontsDir } from '../src/fonts/iconFontFiles.js';
import { iconFontVariant } from '../src/fonts/iconFontRequest.js';

const started = Date.now();
try {
  const file = await madeIconFont(iconFontVariant(undefined, null));
  console.log(`make-fonts: ${file} in ${fontsDir()} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
} catch (err) {
  console.error(`make-fonts: ${err.message}`);
  process.exit(1);
}
