import { readCookie, storeAccessToken, storeTokens } from './sessionCookies.js';
import { renewAccessToken, rotateTokens } from './tokenRenewal.js';

const setBearer = (config, token) => config.headers.set('Authorization', `Bearer ${token}`);

/**
 * Runs before every request of the API client: adds the bearer token, rotates the
 * refresh token when refreshTime has expired and renews a missing access token.
 * Renewals are awaited, so the request leaves with the newest token. A failure is
 * logged and the request goes out with whatever header was set before it.
 */
export async function authorizeRequest(config, apiBaseUrl) {
  if (document.cookie === '') return config;
  try {
    const access = readCookie('access');
    const refresh = readCookie('refresh');
    const refreshTime = readCookie('refreshTime');

    if (access) setBearer(config, access);

    if (refresh && !refreshTime) {
      const rotated = await rotateTokens(apiBaseUrl, refresh);
      if (rotated) {
        storeTokens(rotated.accessToken, rotated.refreshToken);
        setBearer(config, rotated.accessToken);
      }
    }

    // Deliberately the refresh token read above, even when it has just been rotated.
    if (!access && refresh) {
      const renewed = await renewAccessToken(apiBaseUrl, refresh);
      if (renewed) {
        storeAccessToken(renewed);
        setBearer(config, renewed);
      }
    }
  } catch (error) {
    console.error(error);
  }
  return config;
}
