import axios from 'axios';
import { API_BASE_URL } from '../config.js';
import { authorizeRequest } from './requestHook.js';

/**
 * The HTTP client of the service API. Relative paths ("users/me") resolve against
 * `baseUrl`; absolute URLs are used as they are and carry the same bearer header.
 * No time-out, no retry and no response hook: each caller handles its own failure.
 * `axiosOptions` go to axios as they are (tests choose the transport with `adapter`).
 */
export function createApiClient(baseUrl, axiosOptions = {}) {
  if (typeof baseUrl !== 'string' || !/^https?:\/\/[^/]/.test(baseUrl) || !baseUrl.endsWith('/')) {
    throw new TypeError(`The API base URL must be an http(s) URL ending with "/", got ${JSON.stringify(baseUrl)}`);
  }
  const client = axios.create({ ...axiosOptions, baseURL: baseUrl, responseType: 'json' });
  client.interceptors.request.use((config) => authorizeRequest(config, baseUrl));
  return client;
}

export const apiClient = createApiClient(API_BASE_URL);
