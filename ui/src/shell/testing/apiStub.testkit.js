import { AxiosError } from 'axios';
import { onTestFinished } from 'vitest';

/**
 * Answers the requests of an axios client (the app's `apiClient`) in place of the
 * network, for the current test. `answer(request)` gets `{ method, url, body }` and
 * returns (or resolves to) `{ status, data }`; throwing stands for a network failure.
 * `requests` lists what was sent, in order.
 */
export function stubApi(client, answer) {
  const requests = [];
  const original = client.defaults.adapter;
  client.defaults.adapter = async (config) => {
    const request = {
      method: config.method.toUpperCase(),
      url: config.url,
      body: typeof config.data === 'string' ? JSON.parse(config.data) : config.data,
    };
    requests.push(request);
    let reply;
    try {
      reply = await answer(request);
    } catch (cause) {
      throw new AxiosError(`Network Error (${cause?.message ?? cause})`, AxiosError.ERR_NETWORK, config);
    }
    const response = { data: reply.data, status: reply.status, statusText: '', headers: {}, config, request: {} };
    if (reply.status >= 200 && reply.status < 300) return response;
    throw new AxiosError(`Request failed with status code ${reply.status}`, AxiosError.ERR_BAD_RESPONSE, config, {}, response);
  };
  onTestFinished(() => {
    client.defaults.adapter = original;
  });
  return { requests };
}

export { deferred } from '../../test/deferred.js';
