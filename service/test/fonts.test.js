import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';

const service = useTestService({ reset: false });

test('the icon font stylesheet points at a font file the app may load', async () => {
  const css = await fetch(`${service.base}/fonts/css2?family=Material+Symbols+Rounded`);
  assert.equal(css.status, 200);
  const text = await css.text();
  assert.match(text, /font-family: 'Material Symbols Rounded'/);
  assert.match(text, /\.material-symbols-rounded \{/);
  const url = /url\(([^)]+)\)/.exec(text)[1];
  const font = await fetch(url, { headers: { origin: 'velmora://localhost' } });
  assert.equal(font.status, 200);
  assert.equal(font.headers.get('content-type'), 'font/woff2');
  assert.equal(font.headers.get('access-control-allow-origin'), 'velmora://localhost');
  assert.equal(Buffer.from(await font.arrayBuffer()).subarray(0, 4).toString(), 'wOF2');
});

test('the text font comes in Cyrillic and Latin subsets, normal and italic, weights 300 to 800', async () => {
  const family = encodeURIComponent('Open Sans:ital,wght@0,300..800;1,300..800');
  const css = await fetch(`${service.base}/fonts/css2?family=${family}&display=swap`);
  assert.equal(css.status, 200);
  const text = await css.text();
  const faces = [...text.matchAll(/@font-face \{([^}]*)\}/g)].map(([, body]) => ({
    family: /font-family: '([^']+)'/.exec(body)[1],
    style: /font-style: (\w+)/.exec(body)[1],
    weight: /font-weight: ([^;]+)/.exec(body)[1],
    cyrillic: /unicode-range: [^;]*U\+0400-045F/.test(body),
    url: /url\(([^)]+)\)/.exec(body)[1],
  }));
  assert.deepEqual(
    faces.map(({ family: f, style, weight, cyrillic }) => [f, style, weight, cyrillic]),
    [
      ['Open Sans', 'normal', '300 800', true],
      ['Open Sans', 'normal', '300 800', false],
      ['Open Sans', 'italic', '300 800', true],
      ['Open Sans', 'italic', '300 800', false],
    ],
  );
  assert.equal(new Set(faces.map((f) => f.url)).size, 4, 'a file of its own for each face');
  for (const { url } of faces) {
    const font = await fetch(url);
    assert.equal(font.status, 200, url);
    assert.equal(Buffer.from(await font.arrayBuffer()).subarray(0, 4).toString(), 'wOF2', url);
  }
  assert.doesNotMatch(text, /\.material-symbols-rounded/, 'no icon class with the text font');
});

test('unknown families and files are refused', async () => {
  assert.equal((await fetch(`${service.base}/fonts/css2?family=Comic+Sans`)).status, 400);
  assert.equal((await fetch(`${service.base}/fonts/files/evil.woff2`)).status, 404);
});
