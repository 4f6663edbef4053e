// Reads the token of an "Authorization: Bearer <token>" request header.

/** The bearer token of the request, or null when the header is absent or of another scheme. */
export function bearerToken(req) {
  const header = req.headers.authorization;
  if (typeof header !== 'string') return null;
  const m = /^Bearer +(\S+)\s*$/i.exec(header);
  return m ? m[1] : null;
}
