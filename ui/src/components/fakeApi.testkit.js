// Answers of a mocked `apiClient.get` by request path, for page tests.

export { deferred } from '../test/deferred.js';

/**
 * Makes `get(path)` answer from `table`: a value answers `{ data: value }`, an Error
 * fails, a promise answers when it settles. An unexpected path fails the request.
 */
export function answerRequests(get, table) {
  get.mockImplementation(async (path) => {
    if (!Object.hasOwn(table, path)) throw new Error(`unexpected request ${path}`);
    const answer = await table[path];
    if (answer instanceof Error) throw answer;
    return { data: answer };
  });
}

/** The paths asked for, in order. */
export const requestedPaths = (get) => get.mock.calls.map(([path]) => path);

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
