// The catalogue: GET /api/anime/filter (home lists), /api/anime/ids and
// /api/anime/search. Answers are JSON arrays of title records.
import { sendJson } from '../http.js';
import { allTitles, findTitle, titleRecord } from '../catalogue/titles.js';
import { filterTitles, searchTitles, titlesByIds } from '../catalogue/queries.js';
import { boolParam, intParam, numberParam, textParam, titleId } from '../catalogue/params.js';
import { mediaBase } from '../catalogue/mediaHost.js';

export const FILTER_MAX_SIZE = 100;
export const SEARCH_MAX_LIMIT = 50;

function answerTitles(res, entries, deployment, req) {
  const base = mediaBase(deployment, req);
  sendJson(
    res,
    200,
    entries.map((entry) => titleRecord(entry, base)),
  );
}

export function register(router, { deployment }) {
  router.get('/api/anime/filter', ({ req, res, url }) => {
    const q = url.searchParams;
    const found = filterTitles(allTitles(), {
      size: intParam(q, 'size', { min: 1, max: FILTER_MAX_SIZE, fallback: 15 }),
      page: intParam(q, 'page', { min: 0, max: 10000, fallback: 0 }),
      inRotate: boolParam(q, 'in_rotate'),
      uhd: boolParam(q, 'uhd'),
      scoreStart: numberParam(q, 'score_start'),
      status: textParam(q, 'status'),
      kind: textParam(q, 'kind'),
    });
    answerTitles(res, found, deployment, req);
  });

  router.get('/api/anime/ids', ({ req, res, url }) => {
    const text = url.searchParams.get('ids') ?? '';
    const ids = text === '' ? [] : text.split(',').map((part) => titleId(part, 'each item of "ids"'));
    answerTitles(res, titlesByIds(findTitle, ids), deployment, req);
  });

  router.get('/api/anime/search', ({ req, res, url }) => {
    const q = url.searchParams;
    const found = searchTitles(allTitles(), q.get('keyword') ?? '', {
      limit: intParam(q, 'limit', { min: 1, max: SEARCH_MAX_LIMIT, fallback: 10 }),
      page: intParam(q, 'page', { min: 0, max: 10000, fallback: 0 }),
    });
    answerTitles(res, found, deployment, req);
  });
}
