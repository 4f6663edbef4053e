export const ICON_FONT_PLACEHOLDER = '%ICON_FONT_STYLESHEET_URL%';

/**
 * The configured stylesheet address asking for `names` alone (sorted, as the font service
 * wants them): a font of a few kilobytes instead of every icon. The rest of the address,
 * the family and its axes included, stays as written.
 */
export function withIconNames(url, names) {
  const [address, fragment] = url.split('#');
  if (new URL(address).searchParams.has('icon_names')) {
    throw new Error(`ICON_FONT_STYLESHEET_URL names icons itself ("${url}"); the build asks for the ones the UI draws`);
  }
  const query = `icon_names=${[...new Set(names)].sort().join(',')}`;
  return `${address}${address.includes('?') ? '&' : '?'}${query}${fragment === undefined ? '' : `#${fragment}`}`;
}

function escapeAttribute(text) {
  return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

/** Puts the icon font's stylesheet address, a deployment setting, into the entry page. */
export function iconFontLink(url) {
  return {
    name: 'velmora-icon-font-link',
    transformIndexHtml: {
      order: 'pre',
      handler(html) {
        if (!html.includes(ICON_FONT_PLACEHOLDER)) {
          throw new Error(`index.html has no ${ICON_FONT_PLACEHOLDER} for the icon font stylesheet`);
        }
        return html.replaceAll(ICON_FONT_PLACEHOLDER, escapeAttribute(url));
      },
    },
  };
}
