// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { textFontStylesheetUrl, webFontImports } from './webFonts.js';

const ICON = 'http://127.0.0.1:47380/fonts/css2?family=Material+Symbols+Rounded';
const FONTS_CSS = `@import url('%TEXT_FONT_STYLESHEET_URL%');\n@import url('%ICON_FONT_STYLESHEET_URL%');\n`;

describe('textFontStylesheetUrl', () => {
  it.each([
    [ICON, 'http://127.0.0.1:47380/fonts/css2?family=Open+Sans%3Aital%2Cwght%400%2C300..800%3B1%2C300..800&display=swap'],
    [
      'https://fonts.example/css2?family=Material+Symbols+Rounded:opsz,wght@20..48,100..700&display=block',
      'https://fonts.example/css2?family=Open+Sans%3Aital%2Cwght%400%2C300..800%3B1%2C300..800&display=swap',
    ],
    [
      `${ICON}&icon_names=home,pause`,
      'http://127.0.0.1:47380/fonts/css2?family=Open+Sans%3Aital%2Cwght%400%2C300..800%3B1%2C300..800&display=swap',
    ],
  ])('asks the icon font’s service for Open Sans: %s', (icon, expected) => {
    expect(textFontStylesheetUrl(icon)).toBe(expected);
    expect(new URL(expected).searchParams.get('family')).toBe('Open Sans:ital,wght@0,300..800;1,300..800');
  });

  it.each([
    ['fonts/css2?family=Material+Symbols+Rounded', 'not an absolute address'],
    ['https://fonts.example/icons.css', 'names no font family'],
  ])('refuses %s', (icon, problem) => {
    expect(() => textFontStylesheetUrl(icon)).toThrow(problem);
  });
});

describe('webFontImports', () => {
  const plugin = webFontImports(ICON);

  it('writes both addresses into the fonts stylesheet only', () => {
    const { code } = plugin.transform(FONTS_CSS, '/app/ui/src/styles/fonts.css');
    expect(code).toBe(
      `@import url('${textFontStylesheetUrl(ICON)}');\n@import url('${ICON}');\n`,
    );
    expect(plugin.transform(FONTS_CSS, '/app/ui/src/styles/base.css')).toBeNull();
  });

  it('keeps a quote in the address inside the CSS string', () => {
    const { code } = webFontImports("https://fonts.example/css2?family=Material+Symbols+Rounded&x='y").transform(
      FONTS_CSS,
      '/app/ui/src/styles/fonts.css',
    );
    expect(code).toContain("&x=\\'y')");
  });

  it('refuses a fonts stylesheet that lost an import', () => {
    expect(() => plugin.transform("@import url('%ICON_FONT_STYLESHEET_URL%');", '/app/ui/src/styles/fonts.css')).toThrow(
      '%TEXT_FONT_STYLESHEET_URL%',
    );
  });
});
