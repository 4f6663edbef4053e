// The entry page's Content-Security-Policy, derived from the deployment. Scripts come only from
// the app's own origin, so a script tag injected into the page cannot run; plugins, <base> and
// form submissions are refused outright. What the page loads from elsewhere is allowed from
// where a real deployment serves it, which is often a host that no setting names: posters are
// whatever addresses the catalogue answers, streams lie on whatever host a source answers, the
// outside player's page is whatever address the embed link names, and the font service serves
// its files from another host than its stylesheets. Those directives therefore allow any https
// address, and plain http only when the settings that lead there are themselves plain http
// (a local or test deployment).

const origin = (settings, name) => {
  try {
    return new URL(settings[name]).origin;
  } catch {
    throw new Error(`${name} is not an absolute address: "${settings[name]}"`);
  }
};
const unique = (list) => [...new Set(list)];

// https: everywhere; http: as well when one of the settings that leads there is plain http.
function anywhere(settings, names) {
  const plain = names.some((name) => ['http:', 'ws:'].includes(new URL(settings[name]).protocol));
  return plain ? ['https:', 'http:'] : ['https:'];
}

/** The policy text for the UI's deployment settings (see deploySettings.js); throws on an address it cannot read. */
export function contentSecurityPolicy(settings) {
  const names = ['API_BASE_URL', 'MEDIA_BASE_URL', 'SOURCES_BASE_URL', 'CORS_PROXY_URL', 'CONNECTION_INFO_URL', 'ICON_FONT_STYLESHEET_URL'];
  const origins = Object.fromEntries(names.map((name) => [name, origin(settings, name)]));
  const fonts = origins.ICON_FONT_STYLESHEET_URL;
  const directives = {
    'default-src': ["'self'"],
    'script-src': ["'self'"],
    // hls.js runs its transmuxer in a worker made from a blob.
    'worker-src': ["'self'", 'blob:'],
    // Stylesheets only from the font service the deployment names (the text font's is imported by the icon font's origin too).
    'style-src': unique(["'self'", fonts]),
    // Font files lie on the font service's file host, which its stylesheet names.
    'font-src': ["'self'", ...anywhere(settings, ['ICON_FONT_STYLESHEET_URL'])],
    // Posters are the catalogue's addresses, avatars the media host's, the title page's poster
    // comes through the CORS proxy; drawn placeholders are data:, an avatar picked for upload a blob.
    'img-src': ["'self'", 'data:', 'blob:', ...anywhere(settings, ['API_BASE_URL', 'MEDIA_BASE_URL', 'CORS_PROXY_URL'])],
    // The player's video plays from a media source (a blob); an MP4 upload plays from its address.
    'media-src': ["'self'", 'blob:', ...anywhere(settings, ['MEDIA_BASE_URL', 'SOURCES_BASE_URL'])],
    // The service's API, the stream lookups and connection information, and hls.js fetching
    // playlists and segments from wherever a stream lies.
    'connect-src': ["'self'", ...anywhere(settings, ['API_BASE_URL', 'SOURCES_BASE_URL', 'CONNECTION_INFO_URL', 'MEDIA_BASE_URL'])],
    // The outside player's page, at the address the API's embed link names.
    'frame-src': anywhere(settings, ['API_BASE_URL']),
    'object-src': ["'none'"],
    'base-uri': ["'none'"],
    'form-action': ["'none'"],
  };
  return Object.entries(directives)
    .map(([name, sources]) => `${name} ${sources.join(' ')}`)
    .join('; ');
}

/** Puts the policy first into the entry page's head, before anything it governs. */
export function contentSecurityPolicyMeta(settings) {
  const policy = contentSecurityPolicy(settings);
  return {
    name: 'velmora-content-security-policy',
    transformIndexHtml: {
      order: 'post',
      handler() {
        return [
          {
            tag: 'meta',
            attrs: { 'http-equiv': 'Content-Security-Policy', content: policy },
            injectTo: 'head-prepend',
          },
        ];
      },
    },
  };
}
