import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { useTestService } from './helpers.js';

const service = useTestService({ reset: false });
const run = promisify(execFile);

// What a font file holds, read with fontTools: its variation axes, its glyph count and the
// names its ligatures spell.
const INSPECT = `
import json, sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
letters = {glyph: chr(code) for code, glyph in sorted(font.getBestCmap().items()) if code < 128}
names = []
for lookup in font["GSUB"].table.LookupList.Lookup:
    for table in lookup.SubTable:
        table = table.ExtSubTable if lookup.LookupType == 7 else table
        for first, ligatures in getattr(table, "ligatures", {}).items():
            names += ["".join(letters[g] for g in [first, *lig.Component]) for lig in ligatures]
axes = [axis.axisTag for axis in font["fvar"].axes] if "fvar" in font else []
print(json.dumps({"axes": axes, "glyphs": len(font.getGlyphOrder()), "icons": sorted(names)}))
`;

async function inspectFont(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'font-'));
  try {
    writeFileSync(join(dir, 'font.woff2'), bytes);
    const { stdout } = await run('/usr/bin/python3', ['-c', INSPECT, join(dir, 'font.woff2')]);
    return JSON.parse(stdout);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The icon font's stylesheet for `query` and the font file it points at.
async function iconFont(query) {
  const css = await fetch(`${service.base}/fonts/css2?${query}`);
  const text = await css.text();
  assert.equal(css.status, 200, text);
  const url = /url\(([^)]+)\)/.exec(text)[1];
  const file = await fetch(url);
  assert.equal(file.status, 200, url);
  const bytes = Buffer.from(await file.arrayBuffer());
  return { weight: /font-weight: ([^;]+)/.exec(text)[1], url, size: bytes.length, ...(await inspectFont(bytes)) };
}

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

test('the icon font comes as the instance and the icons asked for', async () => {
  const family = 'family=Material+Symbols+Rounded';
  const ranges = `${family}:opsz,wght,FILL,GRAD@20..48,100..700,0..1,-50..200`;
  const few = 'icon_names=home,play_arrow,volume_up';

  const whole = await iconFont(family);
  assert.deepEqual([whole.weight, whole.axes], ['400', []], 'no axes asked for: the default instance, not variable');
  assert.ok(whole.icons.length > 3000 && whole.icons.includes('home'), `every icon (${whole.icons.length})`);

  const pinned = await iconFont(`${family}:opsz,wght,FILL,GRAD@24,400,0,0`);
  assert.equal(pinned.url, whole.url, 'the default values pinned are the default instance');
  const bold = await iconFont(`${family}:wght@700&${few}`);
  assert.deepEqual([bold.weight, bold.axes, bold.icons], ['700', [], ['home', 'play_arrow', 'volume_up']]);

  const variable = await iconFont(ranges);
  assert.deepEqual([variable.weight, variable.axes], ['100 700', ['FILL', 'GRAD', 'opsz', 'wght']]);
  assert.ok(variable.size > 10 * whole.size, `the variable font (${variable.size} B) against the instance (${whole.size} B)`);
  const variableFew = await iconFont(`${ranges}&${few}`);
  assert.deepEqual([variableFew.axes.length, variableFew.icons], [4, ['home', 'play_arrow', 'volume_up']]);

  const subset = await iconFont(`${family}&${few}`);
  assert.deepEqual([subset.weight, subset.axes, subset.icons], ['400', [], ['home', 'play_arrow', 'volume_up']]);
  assert.ok(subset.glyphs < 40, `only those icons and their letters (${subset.glyphs} glyphs)`);
  assert.ok(subset.size < whole.size / 50, `${subset.size} B against ${whole.size} B`);
});

test('icon font requests it cannot answer are refused with the reason', async () => {
  const cases = [
    ['icon_names=home,no_such_icon,zzz', /no icon "no_such_icon", "zzz"/],
    ['icon_names=search,home', /sorted alphabetically.*"search" comes before "home"/],
    ['icon_names=home,home', /each name once/],
    ['icon_names=', /"" is not an icon name/],
    ['icon_names=Home', /"Home" is not an icon name/],
    [':wght@900', /wght: "900" lies outside 100\.\.700/],
    [':wght@500..300', /wght: "500\.\.300" lies outside/],
    [':wdth@100', /unknown axis "wdth"/],
    [':wght,FILL@400', /as many values/],
    [':wght,wght@400,500', /named twice/],
    [':wght@bold', /neither a number nor a range/],
  ];
  for (const [query, message] of cases) {
    const sep = query.startsWith(':') ? '' : '&';
    const res = await fetch(`${service.base}/fonts/css2?family=Material+Symbols+Rounded${sep}${query}`);
    assert.equal(res.status, 400, query);
    assert.match((await res.json()).error, message, query);
  }
  assert.equal((await fetch(`${service.base}/fonts/files/material-symbols-rounded-0123456789abcdef.woff2`)).status, 404);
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
