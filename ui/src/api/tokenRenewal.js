// The two renewal calls. They use plain fetch, not apiClient, so that they
// never pass through the request hook that makes them.

const isToken = (value) => typeof value === 'string' && value !== '';

async function postRefreshToken(url, refreshToken) {
  const response = await fetch(url, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ refreshToken }),
  });
  if (response.status !== 200 && response.status !== 201) return null;
  try {
    const body = await response.json();
    return body !== null && typeof body === 'object' ? body : null;
  } catch {
    return null; // an answer without a JSON body counts as a refusal
  }
}

/**
 * Token rotation: `{ accessToken, refreshToken }` on success, null on any other answer.
 * Rejects only when the request itself fails.
 */
export async function rotateTokens(apiBaseUrl, refreshToken) {
  const body = await postRefreshToken(`${apiBaseUrl}users/auth/refresh`, refreshToken);
  if (!body || !isToken(body.accessToken) || !isToken(body.refreshToken)) return null;
  return { accessToken: body.accessToken, refreshToken: body.refreshToken };
}

/** Access renewal: the new access token on success, null on any other answer. */
export async function renewAccessToken(apiBaseUrl, refreshToken) {
  const body = await postRefreshToken(`${apiBaseUrl}users/auth/access`, refreshToken);
  return body && isToken(body.accessToken) ? body.accessToken : null;
}
