import { isCancel } from 'axios';
import { apiClient } from './apiClient.js';
import { ApiError } from './apiError.js';
import { isConnectionFailure, serviceConnection } from './connection.js';

/** What an answer must look like: a test and the words an error names it by. */
export const LIST = { what: 'list', test: Array.isArray };
export const RECORD = { what: 'record', test: (data) => data !== null && typeof data === 'object' && !Array.isArray(data) };
export const TEXT = { what: 'text', test: (data) => typeof data === 'string' };
/** `{ content: [...] }`, the service's paged answers. */
export const CONTENT = { what: 'content list', test: (data) => Array.isArray(data?.content) };

function failure(cause, method, url) {
  const where = { method, url, cause };
  if (isCancel(cause)) return new ApiError(`${method} ${url} was aborted`, { ...where, aborted: true });
  return new ApiError(cause?.message ?? String(cause), { ...where, status: cause?.response?.status });
}

/**
 * Sends one request through apiClient (relative URLs resolve against the API base,
 * absolute ones are used as they are) and resolves with the answer's body. Every
 * failure rejects with an ApiError; so does an answer that does not pass `expect`.
 * Each outcome tells `serviceConnection` whether the service could be reached.
 */
export async function request(method, url, { body, signal, expect } = {}) {
  let response;
  try {
    response = await apiClient.request({ method, url, data: body, signal });
  } catch (cause) {
    const error = failure(cause, method, url);
    if (isConnectionFailure(error)) serviceConnection.lost();
    else if (!error.aborted) serviceConnection.answered(); // a refusal is an answer too
    throw error;
  }
  serviceConnection.answered();
  if (expect && !expect.test(response.data)) {
    throw new ApiError(`${method} ${url} answered no ${expect.what}`, { method, url, status: response.status });
  }
  return response.data;
}

/** GET whose answer must be a JSON array. */
export const getList = (url, { signal } = {}) => request('GET', url, { signal, expect: LIST });
