import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startTestService } from './helpers.js';

let service;
before(async () => {
  service = await startTestService();
});
after(() => service?.close());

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

test('unknown families and files are refused', async () => {
  assert.equal((await fetch(`${service.base}/fonts/css2?family=Comic+Sans`)).status, 400);
  assert.equal((await fetch(`${service.base}/fonts/files/evil.woff2`)).status, 404);
});
