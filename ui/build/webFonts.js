// The text font comes from the same web-font service as the icon font: its address is the icon
// font's stylesheet address with the family asked for changed (and no icon names). The
// stylesheet imports both.
export const TEXT_FONT_FAMILY = 'Open Sans:ital,wght@0,300..800;1,300..800';
export const FONTS_STYLESHEET = /[\\/]src[\\/]styles[\\/]fonts\.css$/;
export const TEXT_FONT_PLACEHOLDER = '%TEXT_FONT_STYLESHEET_URL%';
export const ICON_FONT_CSS_PLACEHOLDER = '%ICON_FONT_STYLESHEET_URL%';

/** The text font's stylesheet address on the service that serves `iconFontUrl`; throws on a bad address. */
export function textFontStylesheetUrl(iconFontUrl) {
  let url;
  try {
    url = new URL(iconFontUrl);
  } catch {
    throw new Error(`ICON_FONT_STYLESHEET_URL is not an absolute address: "${iconFontUrl}"`);
  }
  if (!url.searchParams.has('family')) {
    throw new Error(`ICON_FONT_STYLESHEET_URL names no font family: "${iconFontUrl}"`);
  }
  url.searchParams.set('family', TEXT_FONT_FAMILY);
  url.searchParams.delete('icon_names');
  url.searchParams.set('display', 'swap');
  return url.href;
}

const cssString = (text) => `'${text.replace(/\\/g, '\\\\').replace(/'/g, "\\'").replace(/\n/g, '')}'`;

/** Writes the two font stylesheet addresses into the app's font imports before Vite reads them. */
export function webFontImports(iconFontUrl) {
  const textFontUrl = textFontStylesheetUrl(iconFontUrl);
  return {
    name: 'velmora-web-font-imports',
    enforce: 'pre',
    transform(code, id) {
      if (!FONTS_STYLESHEET.test(id.split('?')[0])) return null;
      for (const placeholder of [TEXT_FONT_PLACEHOLDER, ICON_FONT_CSS_PLACEHOLDER]) {
        if (!code.includes(`'${placeholder}'`)) throw new Error(`${id} has no '${placeholder}' import`);
      }
      return {
        code: code
          .replaceAll(`'${TEXT_FONT_PLACEHOLDER}'`, cssString(textFontUrl))
          .replaceAll(`'${ICON_FONT_CSS_PLACEHOLDER}'`, cssString(iconFontUrl)),
        map: null,
      };
    },
  };
}
