import { CONNECTION_INFO_URL } from '../config.js';

/**
 * @typedef {object} ConnectionInfo What the service sees of the connection.
 * @property {string} country ISO 3166 two-letter code
 * @property {string} city
 * @property {string} ip
 */

/**
 * Fetches the connection information with a plain GET (no authorisation header, so not
 * through apiClient). Resolves with the record on a 2xx answer, and with undefined
 * otherwise or when the request fails (logged), so the caller keeps what it has.
 */
export async function fetchConnectionInfo({ signal, url = CONNECTION_INFO_URL } = {}) {
  try {
    const response = await (signal ? fetch(url, { signal }) : fetch(url));
    if (response.status < 200 || response.status > 299) return undefined;
    return await response.json();
  } catch (error) {
    if (!signal?.aborted) console.error('Connection info request failed:', error);
    return undefined;
  }
}
