// What a stylesheet request asks of the icon font, read as the public web-font service reads it:
// "family=Material Symbols Rounded" alone is the default instance; ":opsz,wght,FILL,GRAD@..."
// names axes, each a single value (pinned there) or a range "min..max" (left variable); axes
// not named are pinned at their defaults; "icon_names=a,b,c" (sorted) keeps only those icons.
import { HttpError } from '../http.js';

// The icon font's axes: [min, default, max].
export const ICON_AXES = { opsz: [20, 24, 48], wght: [100, 400, 700], FILL: [0, 0, 1], GRAD: [-50, 0, 200] };

const NUMBER = /^-?\d+(\.\d+)?$/;
const ICON_NAME = /^[a-z0-9_]+$/;

function parseValue(tag, text) {
  const [min, , max] = ICON_AXES[tag];
  const parts = text.split('..');
  if (parts.length > 2 || !parts.every((p) => NUMBER.test(p))) {
    throw new HttpError(400, `axis ${tag}: "${text}" is neither a number nor a range "min..max"`);
  }
  const [low, high = low] = parts.map(Number);
  if (low > high || low < min || high > max) {
    throw new HttpError(400, `axis ${tag}: "${text}" lies outside ${min}..${max}`);
  }
  return low === high ? low : [low, high];
}

/** The axes named after the family's ":" ("opsz,wght@24,400"), each a value or a [min, max] range; the others at their defaults. */
export function parseAxes(spec) {
  const axes = Object.fromEntries(Object.entries(ICON_AXES).map(([tag, [, byDefault]]) => [tag, byDefault]));
  if (spec === undefined) return axes;
  const [tagList, valueList, ...rest] = spec.split('@');
  const tags = tagList.split(',');
  const values = valueList?.split(',') ?? [];
  if (rest.length || tags.length !== values.length) {
    throw new HttpError(400, `axes "${spec}": give as many values after "@" as axes before it`);
  }
  tags.forEach((tag, n) => {
    if (!Object.hasOwn(ICON_AXES, tag)) throw new HttpError(400, `unknown axis "${tag}"; the icon font has ${Object.keys(ICON_AXES).join(', ')}`);
    if (tags.indexOf(tag) !== n) throw new HttpError(400, `axis ${tag} is named twice`);
    axes[tag] = parseValue(tag, values[n]);
  });
  return axes;
}

/** The names of `icon_names`, which must be sorted and each written once; null when not given. */
export function parseIconNames(text) {
  if (text === null) return null;
  const names = text.split(',');
  const bad = names.find((name) => !ICON_NAME.test(name));
  if (bad !== undefined) throw new HttpError(400, `icon_names: "${bad}" is not an icon name (a-z, 0-9 and _)`);
  names.forEach((name, n) => {
    if (n > 0 && names[n - 1] >= name) {
      throw new HttpError(400, `icon_names must be sorted alphabetically, each name once: "${names[n - 1]}" comes before "${name}"`);
    }
  });
  return names;
}

const isFullRange = (tag, value) => Array.isArray(value) && value[0] === ICON_AXES[tag][0] && value[1] === ICON_AXES[tag][2];

/**
 * The icon font a request asks for: `axes` (tag → value or [min, max]) and `icons` (names or null).
 * `whole` is true when it is the font as published (every axis over its full range, every icon);
 * `key` names the variant; `weight` is its CSS font-weight.
 */
export function iconFontVariant(axisSpec, iconNames) {
  const axes = parseAxes(axisSpec);
  const icons = parseIconNames(iconNames);
  const changed = Object.entries(axes).filter(([tag, value]) => !isFullRange(tag, value));
  const weight = Array.isArray(axes.wght) ? axes.wght.join(' ') : String(axes.wght);
  return {
    axes,
    icons,
    whole: !changed.length && !icons,
    // What the font generator is told: the axes to pin or narrow, the icons to keep.
    key: [changed.map(([tag, value]) => `${tag}=${[value].flat().join(':')}`).join(','), icons?.join(',') ?? ''].join(';'),
    weight,
  };
}
