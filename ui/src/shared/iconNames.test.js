// @vitest-environment node
// The icon font holds only ICON_NAMES, so every icon name written in the sources must be there.
// Names reach an icon element as its text, as the `icon` of a control or data entry, or as the
// `name` of <Icon>; a form this check cannot read fails it rather than slipping past.
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { ICON_NAMES } from './iconNames.js';

const SRC = fileURLToPath(new URL('..', import.meta.url));
const sources = readdirSync(SRC, { recursive: true })
  .filter((file) => /\.jsx?$/.test(file) && !/\.test\.jsx?$/.test(file) && !file.startsWith('test'))
  .map((file) => ({ file: relative(SRC, join(SRC, file)), text: readFileSync(join(SRC, file), 'utf8') }));

const ICON_ELEMENT = /<(\w+)\b[^>]*?className="[^"]*\bmaterial-symbols-rounded\b[^"]*"[^>]*>([^<]*)<\/\1>/g;
const ICON_FIELD = /\bicon(?::\s*|=)('[^']*'|"[^"]*"|\{[^}]*\})/g;
const ICON_COMPONENT = /<Icon\s+name=('[^']*'|"[^"]*"|\{[^}]*\})/g;
const STRING = /'([^']*)'|"([^"]*)"/g;
// Texts that pass a name on from an `icon` or `name` checked where it is written.
const PASSED_ON = new Set(['{icon}', '{name}']);

/** The icon names written in `text`, and the icon sites whose name cannot be read. */
function iconNamesIn(text) {
  const names = [];
  const unread = [];
  const read = (site, value) => {
    if (PASSED_ON.has(value)) return;
    const literals = [...value.matchAll(STRING)].map((m) => m[1] ?? m[2]);
    if (literals.length) names.push(...literals);
    else if (/^[a-z0-9_]+$/.test(value)) names.push(value);
    else unread.push(site);
  };
  const elements = [...text.matchAll(ICON_ELEMENT)];
  for (const [site, , content] of elements) read(site, content.trim());
  for (const [site, value] of text.matchAll(ICON_FIELD)) read(site, value);
  const components = [...text.matchAll(ICON_COMPONENT)];
  for (const [site, value] of components) read(site, value);
  if ((text.match(/material-symbols-rounded/g) ?? []).length !== elements.length) unread.push('an icon element');
  if ((text.match(/<Icon\b/g) ?? []).length !== components.length) unread.push('an <Icon>');
  return { names, unread };
}

describe('ICON_NAMES', () => {
  const found = sources.map(({ file, text }) => ({ file, ...iconNamesIn(text) }));
  const written = new Set(found.flatMap(({ names }) => names));

  it('holds every icon name the sources write, and no other', () => {
    expect(found.filter(({ unread }) => unread.length).map(({ file, unread }) => `${file}: ${unread.join(', ')}`)).toEqual([]);
    expect([...written].filter((name) => !ICON_NAMES.includes(name))).toEqual([]);
    expect(ICON_NAMES.filter((name) => !written.has(name))).toEqual([]);
  });

  it('is sorted, each name once', () => {
    expect(ICON_NAMES).toEqual([...new Set(ICON_NAMES)].sort());
  });

  it('reads the forms icons are written in', () => {
    const text = `
      <span className="material-symbols-rounded" aria-hidden="true">
        home
      </span>
      <span className="material-symbols-rounded">{icon}</span>
      const BUTTONS = [{ icon: 'search', label: 'Поиск' }];
      <BottomRowControl icon="skip_next" text="x" />
      <Icon name={paused ? 'play_arrow' : 'pause'} />
      <span className="material-symbols-rounded">{label}</span>
      <Icon className="x" name="close" />`;
    const { names, unread } = iconNamesIn(text);
    expect(names.sort()).toEqual(['home', 'pause', 'play_arrow', 'search', 'skip_next']);
    expect(unread).toEqual(['<span className="material-symbols-rounded">{label}</span>', 'an <Icon>']);
  });
});
