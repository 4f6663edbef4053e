// The public web-font service's part the app uses: the stylesheet of the icon font
// "Material Symbols Rounded" and its font file, served from the npm package.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { HttpError } from '../http.js';

const require = createRequire(import.meta.url);
const families = {
  'Material Symbols Rounded': { file: 'material-symbols-rounded.woff2', className: 'material-symbols-rounded' },
};
const fontPath = (file) => require.resolve(`material-symbols/${file}`);

function stylesheet(origin, family, { file, className }) {
  return `@font-face {
  font-family: '${family}';
  font-style: normal;
  font-weight: 100 700;
  font-display: block;
  src: url(${origin}/fonts/files/${file}) format('woff2');
}
.${className} {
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

export function register(router) {
  router.get('/fonts/css2', ({ req, res, url }) => {
    const family = url.searchParams.get('family') ?? '';
    const known = families[family.replace(/\+/g, ' ').split(':')[0]];
    if (!known) throw new HttpError(400, `unknown font family "${family}"`);
    res.writeHead(200, { 'content-type': 'text/css; charset=utf-8', 'cache-control': 'max-age=86400' });
    res.end(stylesheet(`http://${req.headers.host}`, family.replace(/\+/g, ' ').split(':')[0], known));
  });

  router.get('/fonts/files/:file', ({ res, params }) => {
    const known = Object.values(families).find((f) => f.file === params.file);
    if (!known) throw new HttpError(404, `no font file "${params.file}"`);
    res.writeHead(200, { 'content-type': 'font/woff2', 'cache-control': 'max-age=86400' });
    res.end(readFileSync(fontPath(known.file)));
  });
}
