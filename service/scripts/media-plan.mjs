// Prints what make-media draws: one picture a line, tab-separated, the picture's
// path under the media folder followed by the ImageMagick `convert` arguments that
// draw it (without the output file). Shapes and colours come from the title id, so
// every run draws the same pictures.
//   node media-plan.mjs [--font FILE] [--only 1,2,3]
// Without --font the pictures carry no name (convert's built-in font has no Cyrillic).
import { allTitles, posterPath, widePosterPath } from '../src/catalogue/titles.js';

function option(argv, name) {
  const i = argv.indexOf(name);
  return i < 0 ? undefined : (argv[i + 1] ?? '');
}

function parseOnly(text) {
  if (text === undefined) return null;
  if (!/^\d+(,\d+)*$/.test(text)) throw new Error(`--only needs title ids like 1,2,3, got "${text}"`);
  return new Set(text.split(',').map(Number));
}

const hsl = (h, s, l, a) => (a === undefined ? `hsl(${h},${s}%,${l}%)` : `hsla(${h},${s}%,${l}%,${a})`);

// A sky gradient, a big moon, a small one, two mountain ridges and the name at the bottom.
function drawing(id, width, height, name, font) {
  const hue = (id * 47) % 360;
  const x = (f) => Math.round(width * f);
  const y = (f) => Math.round(height * f);
  const wiggle = (k) => ((id * (k + 3) * 7919) % 100) / 100; // 0..0.99, differs per id and k
  const moonX = x(0.25 + wiggle(1) * 0.5);
  const moonY = y(0.18 + wiggle(2) * 0.15);
  const moonR = Math.round(Math.min(width, height) * (0.12 + wiggle(3) * 0.1));
  const ridge = (top, steps, k) => {
    const points = [`0,${height}`];
    for (let i = 0; i <= steps; i += 1) {
      const dip = (((id + k) * (i + 5) * 31) % 17) / 17;
      points.push(`${x(i / steps)},${y(top + dip * 0.12)}`);
    }
    points.push(`${width},${height}`);
    return `polygon ${points.join(' ')}`;
  };
  const args = [
    '-size', `${width}x${height}`, `gradient:${hsl(hue, 60, 60)}-${hsl((hue + 40) % 360, 55, 28)}`,
    '-fill', hsl((hue + 180) % 360, 70, 70, 0.6), '-draw', `circle ${moonX},${moonY} ${moonX},${moonY + moonR}`,
    '-fill', 'rgba(255,255,255,0.12)', '-draw', `circle ${x(0.2)},${y(0.12)} ${x(0.2)},${y(0.12) + Math.round(moonR / 3)}`,
    '-fill', 'rgba(0,0,0,0.35)', '-draw', ridge(0.55, 5, 1),
    '-fill', 'rgba(0,0,0,0.5)', '-draw', ridge(0.72, 4, 2),
  ];
  if (font) {
    const wide = width > height;
    args.push(
      '(', '-size', `${x(wide ? 0.6 : 0.86)}x`, '-background', 'none', '-fill', 'white', '-font', font,
      '-pointsize', String(wide ? 30 : 34), '-gravity', wide ? 'west' : 'center', `caption:${name}`, ')',
      '-gravity', wide ? 'southwest' : 'south', '-geometry', wide ? '+32+28' : '+0+36', '-composite',
    );
  }
  args.push('-quality', '85');
  return args;
}

const argv = process.argv.slice(2);
const font = option(argv, '--font') || null;
const only = parseOnly(option(argv, '--only'));
const lines = [];
for (const entry of allTitles()) {
  if (only && !only.has(entry.id)) continue;
  lines.push([posterPath(entry.id), ...drawing(entry.id, 450, 600, entry.russian, font)].join('\t'));
  lines.push([widePosterPath(entry.id), ...drawing(entry.id, 640, 360, entry.russian, font)].join('\t'));
}
if (only && lines.length !== only.size * 2) throw new Error('--only names a title the catalogue does not have');
process.stdout.write(`${lines.join('\n')}\n`);
