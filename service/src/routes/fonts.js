// The public web-font service's part the app uses: the stylesheets of the icon font
// "Material Symbols Rounded" and the text font "Open Sans", and their font files, served
// from npm packages. Like the real service, the text font comes in subsets by unicode range.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { HttpError } from '../http.js';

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

const families = {
  'Material Symbols Rounded': {
    faces: [
      {
        file: 'material-symbols-rounded.woff2',
        module: 'material-symbols/material-symbols-rounded.woff2',
        style: 'normal',
        weight: '100 700',
        display: 'block',
      },
    ],
    className: 'material-symbols-rounded',
  },
  'Open Sans': {
    faces: ['normal', 'italic'].flatMap((style) => [
      openSansFace('cyrillic', style, CYRILLIC),
      openSansFace('latin', style, LATIN),
    ]),
  },
};
const facesByFile = new Map(Object.values(families).flatMap(({ faces }) => faces.map((face) => [face.file, face])));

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

export function register(router) {
  // "family" is the name, optionally followed by ":" and the axes asked for ("Open Sans:ital,wght@...").
  router.get('/fonts/css2', ({ req, res, url }) => {
    const name = (url.searchParams.get('family') ?? '').replace(/\+/g, ' ').split(':')[0];
    const known = families[name];
    if (!known) throw new HttpError(400, `unknown font family "${name}"`);
    res.writeHead(200, { 'content-type': 'text/css; charset=utf-8', 'cache-control': 'max-age=86400' });
    res.end(stylesheet(`http://${req.headers.host}`, name, known));
  });

  router.get('/fonts/files/:file', ({ res, params }) => {
    const face = facesByFile.get(params.file);
    if (!face) throw new HttpError(404, `no font file "${params.file}"`);
    res.writeHead(200, { 'content-type': 'font/woff2', 'cache-control': 'max-age=86400' });
    res.end(readFileSync(require.resolve(face.module)));
  });
}
