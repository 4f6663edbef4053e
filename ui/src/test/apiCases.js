import { expect, vi } from 'vitest';
import { apiClient } from '../api/apiClient.js';
import { deferred } from './deferred.js';
import { stubApi } from './fakeApi.js';

const isPlainObject = (value) => Object.prototype.toString.call(value) === '[object Object]';

/**
 * Checks one request function of api/ against the fake service, in two rounds:
 * 1. `call({ signal })` sends exactly `sent` (a list of `{ method, url, body }`, in order),
 *    each answered 200 with `answers[url]`, and resolves to `result` (JSON bodies are
 *    compared member order included);
 * 2. the same call with every answer held back, aborted through its signal once its first
 *    request is out, rejects at once with an aborted ApiError.
 */
export async function checkRequest({ call, sent, answers, result }) {
  let holding = false;
  const held = deferred();
  const api = stubApi(apiClient, ({ url }) => {
    if (holding) return held.promise;
    if (!Object.hasOwn(answers, url)) throw new Error(`unexpected request ${url}`);
    return { status: 200, data: answers[url] };
  });

  await expect(call({ signal: new AbortController().signal })).resolves.toEqual(result);
  expect(api.requests).toEqual(sent);
  // JSON bodies go out with their members in the order given.
  const order = (requests) => requests.map(({ body }) => (isPlainObject(body) ? Object.keys(body) : null));
  expect(order(api.requests)).toEqual(order(sent));

  holding = true;
  const controller = new AbortController();
  const pending = call({ signal: controller.signal });
  await vi.waitFor(() => expect(api.requests).toHaveLength(sent.length + 1));
  controller.abort();
  await expect(pending).rejects.toMatchObject({ name: 'ApiError', aborted: true });
  expect(api.aborted).toEqual([api.requests.at(-1)]);
  return api;
}
