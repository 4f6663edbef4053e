// Cross-origin access for the desktop client only. The client's page lives on
// the host's private asset origin; WebKit sends that origin on its requests.
// Every other origin gets no CORS grant, so a browser refuses to read answers.

export const appOrigins = new Set(['velmora://localhost']);

export const allowedMethods = 'GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS';
export const allowedHeaders = ['authorization', 'content-type'];

export function isAllowedOrigin(origin) {
  return typeof origin === 'string' && appOrigins.has(origin);
}

// Headers for an ordinary answer.
export function corsHeaders(origin) {
  if (!isAllowedOrigin(origin)) return { vary: 'Origin' };
  return {
    'access-control-allow-origin': origin,
    'access-control-allow-credentials': 'true',
    vary: 'Origin',
  };
}

// The preflight's verdict: null when allowed, otherwise the reason.
export function preflightProblem(origin, requestHeaders) {
  if (!isAllowedOrigin(origin)) return `origin ${origin ?? '(none)'} is not allowed`;
  const asked = (requestHeaders || '')
    .split(',')
    .map((h) => h.trim().toLowerCase())
    .filter(Boolean);
  const refused = asked.filter((h) => !allowedHeaders.includes(h));
  if (refused.length) return `request headers not allowed: ${refused.join(', ')}`;
  return null;
}

export function preflightHeaders(origin) {
  return {
    ...corsHeaders(origin),
    'access-control-allow-methods': allowedMethods,
    'access-control-allow-headers': allowedHeaders.join(', '),
    'access-control-max-age': '600',
  };
}
