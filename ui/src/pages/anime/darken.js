/**
 * "#rrggbb" made darker by `percent` (each channel minus round(2.55 × percent), not below 0),
 * as "rgb(r, g, b)"; empty text when the colour or the percent is empty.
 */
export function darken(colour, percent) {
  if (!colour || percent === undefined || percent === null || percent === '') return '';
  const hex = String(colour).replace(/^#/, '');
  if (!/^[0-9a-f]{6}$/i.test(hex)) return ''; // no colour to darken: no gradient rather than rgb(NaN…)
  const step = Math.round(2.55 * Number(percent));
  const channels = [0, 2, 4].map((at) => Math.max(0, parseInt(hex.slice(at, at + 2), 16) - step));
  return `rgb(${channels.join(', ')})`;
}
