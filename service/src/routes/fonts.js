// The public web-font service's part the app uses: the stylesheets of the icon font
// "Material Symbols Rounded" and the text font "Open Sans", and their font files, served
// from npm packages. Like the real service, the text font comes in subsets by unicode range,
// and the icon font as the instance and the icons asked for (fonts/iconFontRequest.js).
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { sendFile } from '../files.js';
import { HttpError } from '../http.js';
import { MADE_FILE, fontsDir, madeIconFont, publishedIconFont } from '../fonts/iconFontFiles.js';
import { iconFontVariant } from '../fonts/iconFontRequest.js';

const require = createRequire(import.meta.url);

const LATIN =
  'U+0000-00FF, U+0131, U+0152-0153, U+02BB-02BC, U+02C6, U+02DA, U+02DC, U+0304, U+0308, U+0329, U+2000-206F, U+20AC, U+2122, U+2191, U+2193, U+2212, U+2215, U+FEFF, U+FFFD';
const CYRILLIC = 'U+0301, U+0400-045F, U+0490-0491, U+04B0-04B1, U+2116';

const openSansFace = (subset, style, unicodeRange) => ({
  file: `open-sans-${subset}-wght-${style}.woff2`,
  module: `@fontsource-variable/open-sans/files/open-sans-${subset}-wght-${style}.woff2`,
  style,
  weight: '300 800',
  display: 'swap',
  unicodeRange,
});

const ICON_FAMILY = 'Material Symbols Rounded';
const PUBLISHED_ICON_FILE = 'material-symbols-rounded.woff2';
const openSans = {
  faces: ['normal', 'italic'].flatMap((style) => [
    openSansFace('cyrillic', style, CYRILLIC),
    openSansFace('latin', style, LATIN),
  ]),
};
const facesByFile = new Map(openSans.faces.map((face) => [face.file, face]));

// The icon font's one face: the published variable font, or a file made for the request.
async function iconFontFamily(axisSpec, iconNames) {
  const variant = iconFontVariant(axisSpec, iconNames);
  const file = variant.whole ? PUBLISHED_ICON_FILE : await madeIconFont(variant);
  return {
    faces: [{ file, style: 'normal', weight: variant.weight, display: 'block' }],
    className: 'material-symbols-rounded',
  };
}

function fontFace(origin, family, face) {
  return `@font-face {
  font-family: '${family}';
  font-style: ${face.style};
  font-weight: ${face.weight};
  font-display: ${face.display};
  src: url(${origin}/fonts/files/${face.file}) format('woff2');${face.unicodeRange ? `\n  unicode-range: ${face.unicodeRange};` : ''}
}
`;
}

function iconClass(family, className) {
  return `.${className} {
  font-family: '${family}';
  font-weight: normal;
  font-style: normal;
  font-size: 24px;
  line-height: 1;
  letter-spacing: normal;
  text-transform: none;
  display: inline-block;
  white-space: nowrap;
  word-wrap: normal;
  direction: ltr;
  -webkit-font-feature-settings: 'liga';
  -webkit-font-smoothing: antialiased;
}
`;
}

function stylesheet(origin, family, { faces, className }) {
  return faces.map((face) => fontFace(origin, family, face)).join('') + (className ? iconClass(family, className) : '');
}

export function register(router, { hosts } = {}) {
  // "family" is the name, optionally followed by ":" and the axes asked for ("Open Sans:ital,wght@...").
  router.get('/fonts/css2', async ({ req, res, url }) => {
    const [name, axes] = (url.searchParams.get('family') ?? '').replace(/\+/g, ' ').split(':');
    let known;
    if (name === ICON_FAMILY) known = await iconFontFamily(axes, url.searchParams.get('icon_names'));
    else if (name === 'Open Sans') known = openSans;
    else throw new HttpError(400, `unknown font family "${name}"`);
    res.writeHead(200, { 'content-type': 'text/css; charset=utf-8', 'cache-control': 'max-age=86400' });
    // The font files come from the font service's file host when it has an origin of its own.
    res.end(stylesheet(hosts?.fontFiles ?? `http://${req.headers.host}`, name, known));
  });

  router.get('/fonts/files/:file', async ({ req, res, params }) => {
    const served = { contentType: 'font/woff2', missing: `no font file "${params.file}"`, cacheControl: 'max-age=86400' };
    if (params.file === PUBLISHED_ICON_FILE) return sendFile(req, res, publishedIconFont, served);
    if (MADE_FILE.test(params.file)) return sendFile(req, res, join(fontsDir(), params.file), served);
    const face = facesByFile.get(params.file);
    if (!face) throw new HttpError(404, served.missing);
    return sendFile(req, res, require.resolve(face.module), served);
  });
}
