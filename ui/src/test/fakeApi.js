// The service API in place of the network, for the current test: answers the
// requests of an axios client (the app's `apiClient` unless told otherwise) by
// replacing its transport, so everything above the transport runs as in the app.
import { AxiosError, CanceledError } from 'axios';
import { onTestFinished } from 'vitest';
import { apiClient } from '../api/apiClient.js';

/**
 * `answer(request)` gets `{ method, url, body }` (a JSON body parsed, any other body as
 * given) and returns, or resolves to, `{ status, data }`; throwing stands for a network
 * failure. `requests` lists what was sent, in order; `aborted` the requests whose
 * AbortSignal fired before they were answered (they fail at once, as a real transport does).
 */
export function stubApi(client, answer) {
  const requests = [];
  const aborted = [];
  const original = client.defaults.adapter;
  client.defaults.adapter = (config) =>
    new Promise((resolve, reject) => {
      const request = {
        method: config.method.toUpperCase(),
        url: config.url,
        body: typeof config.data === 'string' ? JSON.parse(config.data) : config.data,
      };
      requests.push(request);
      const { signal } = config;
      const abort = () => {
        aborted.push(request);
        reject(new CanceledError(undefined, undefined, config));
      };
      if (signal?.aborted) return abort();
      signal?.addEventListener('abort', abort, { once: true });

      Promise.resolve()
        .then(() => answer(request))
        .then(
          (reply) => {
            const response = { data: reply.data, status: reply.status, statusText: '', headers: {}, config, request: {} };
            if (reply.status >= 200 && reply.status < 300) resolve(response);
            else {
              reject(new AxiosError(`Request failed with status code ${reply.status}`, AxiosError.ERR_BAD_RESPONSE, config, {}, response));
            }
          },
          (cause) => reject(new AxiosError(`Network Error (${cause?.message ?? cause})`, AxiosError.ERR_NETWORK, config)),
        )
        .finally(() => signal?.removeEventListener('abort', abort));
    });
  onTestFinished(() => {
    client.defaults.adapter = original;
  });
  return { requests, aborted };
}

const STATUS = Symbol('answer with a status');

/** A table entry that answers with this HTTP status (and body) instead of 200. */
export const withStatus = (status, data = {}) => ({ [STATUS]: status, data });

/**
 * Answers the app's `apiClient` from `table`, keyed by the request URL as the app writes
 * it ("anime/ids?ids=5"): a value answers 200 with it as the body, `withStatus(...)` answers
 * that status, an Error is a network failure, a promise answers when it settles. A URL
 * missing from the table fails like the network. `paths()` lists the URLs asked for, in order.
 */
export function answerRequests(table, client = apiClient) {
  const stub = stubApi(client, async ({ url }) => {
    if (!Object.hasOwn(table, url)) throw new Error(`unexpected request ${url}`);
    const answer = await table[url];
    if (answer instanceof Error) throw answer;
    if (answer !== null && typeof answer === 'object' && STATUS in answer) return { status: answer[STATUS], data: answer.data };
    return { status: 200, data: answer };
  });
  return { ...stub, paths: () => stub.requests.map((request) => request.url) };
}

/** A title record as the service answers it. */
export function titleRecord(id, fields = {}) {
  return {
    id,
    titles: { russian: `Тайтл ${id}` },
    poster: `https://cdn.example/posters/${id}.jpg`,
    horizontal_poster: `https://cdn.example/wide/${id}.jpg`,
    description: `Описание ${id}`,
    uhd: false,
    score: 7.5,
    rating: 'pg_13',
    genres: [{ name: 'Драма' }],
    season: 'fall_2025',
    banned: false,
    ...fields,
  };
}
