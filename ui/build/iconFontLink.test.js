// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { ICON_FONT_PLACEHOLDER, iconFontLink } from './iconFontLink.js';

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
