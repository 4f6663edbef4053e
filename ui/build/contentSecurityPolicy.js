// The entry page's Content-Security-Policy, derived from the deployment: scripts only from
// the app's own origin, and everything else only from the hosts the deployment names, so that
// a script tag injected into the page cannot run and nothing reaches a host the app does not use.

const origin = (settings, name) => {
  try {
    return new URL(settings[name]).origin;
  } catch {
    throw new Error(`${name} is not an absolute address: "${settings[name]}"`);
  }
};
const unique = (list) => [...new Set(list)];

/** The policy text for the UI's deployment settings (see deploySettings.js); throws on an address it cannot read. */
export function contentSecurityPolicy(settings) {
  const service = ['API_BASE_URL', 'SOURCES_BASE_URL', 'CONNECTION_INFO_URL'].map((name) => origin(settings, name));
  const media = origin(settings, 'MEDIA_BASE_URL');
  const proxy = origin(settings, 'CORS_PROXY_URL');
  const fonts = origin(settings, 'ICON_FONT_STYLESHEET_URL');
  const hosts = unique([...service, media, proxy]);
  const directives = {
    'default-src': ["'self'"],
    'script-src': ["'self'"],
    // hls.js runs its transmuxer in a worker made from a blob.
    'worker-src': ["'self'", 'blob:'],
    'style-src': unique(["'self'", fonts]),
    'font-src': unique(["'self'", fonts]),
    // Drawn placeholders are data: pictures; an avatar picked for upload is shown from a blob.
    'img-src': unique(["'self'", 'data:', 'blob:', ...hosts]),
    // The player's video plays from a media source, which is a blob.
    'media-src': unique(["'self'", 'blob:', ...hosts]),
    'connect-src': unique(["'self'", ...hosts, fonts]),
    // The outside player's page, on the service's hosts.
    'frame-src': hosts,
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
