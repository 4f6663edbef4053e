export const ICON_FONT_PLACEHOLDER = '%ICON_FONT_STYLESHEET_URL%';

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
