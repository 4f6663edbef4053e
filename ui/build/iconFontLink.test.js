// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { ICON_FONT_PLACEHOLDER, iconFontLink, withIconNames } from './iconFontLink.js';

const transform = (url, html) => iconFontLink(url).transformIndexHtml.handler(html);

describe('iconFontLink', () => {
  it('writes the address into the link, escaped for an attribute', () => {
    const html = `<link rel="stylesheet" href="${ICON_FONT_PLACEHOLDER}" />`;
    expect(transform('https://fonts.example/css2?family=Material+Symbols+Rounded&display="x"', html)).toBe(
      '<link rel="stylesheet" href="https://fonts.example/css2?family=Material+Symbols+Rounded&amp;display=&quot;x&quot;" />',
    );
  });

  it('refuses an entry page without the placeholder', () => {
    expect(() => transform('https://fonts.example/', '<html></html>')).toThrow(ICON_FONT_PLACEHOLDER);
  });
});

describe('withIconNames', () => {
  it.each([
    [
      'http://127.0.0.1:47380/fonts/css2?family=Material+Symbols+Rounded',
      'http://127.0.0.1:47380/fonts/css2?family=Material+Symbols+Rounded&icon_names=home,pause,play_arrow',
    ],
    [
      'https://fonts.example/css2?family=Material+Symbols+Rounded:opsz,wght@24,400&display=block#x',
      'https://fonts.example/css2?family=Material+Symbols+Rounded:opsz,wght@24,400&display=block&icon_names=home,pause,play_arrow#x',
    ],
    ['https://fonts.example/icons.css', 'https://fonts.example/icons.css?icon_names=home,pause,play_arrow'],
  ])('asks %s for the names, sorted, the rest as written', (url, expected) => {
    expect(withIconNames(url, ['play_arrow', 'home', 'pause', 'home'])).toBe(expected);
  });

  it('refuses an address that names icons itself', () => {
    expect(() => withIconNames('https://fonts.example/css2?family=X&icon_names=home', ['home'])).toThrow('names icons itself');
  });
});
