// The stream-source API under the path of SOURCES_BASE_URL, and the availability
// list on the REST API:
//   GET  <sources>kodik/additional/<titleId>/<episode>?translation&alt        the service's uploads
//   GET  <sources>videos/sources/<titleId>/<episode>?translation&source&ip&rnd  an outside source's streams
//   POST <sources>reports/catch/ {classification, error}                      an error report, kept
//   GET  /api/kodik/velmora/list/<titleId>                                    which upload qualities exist
//   GET  /__test/reports                                                      the reports kept since the last reset
// The caller's bearer token decides the markers: see catalogue/sources.js.
// Tests fail one outside source with {"name": "source:kodik", "value": 500}.
import { sendJson, parseJsonBody, HttpError } from '../http.js';
import { defineSwitchKind } from '../switches.js';
import { bearerToken } from '../auth/bearer.js';
import { verifyAccess } from '../auth/tokens.js';
import { findTitle } from '../catalogue/titles.js';
import { titleId, intParam } from '../catalogue/params.js';
import { mediaBase, mediaPathPrefix } from '../catalogue/mediaHost.js';
import { outsideSources, uploadItems, outsideItems, availabilityOf } from '../catalogue/sources.js';

const defaultPrefix = '/sources/';

defineSwitchKind('source', {
  description: `"source:<${Object.keys(outsideSources).join('|')}>" = an HTTP status (200-599): that outside source answers it instead of its streams`,
  validate: (v) => (Number.isInteger(v) && v >= 200 && v <= 599 ? null : 'expected an integer HTTP status 200-599'),
});

export function sourcesPathPrefix(deployment) {
  const url = deployment?.SOURCES_BASE_URL;
  if (url === undefined) return defaultPrefix;
  if (typeof url !== 'string' || !/^https?:\/\/[^/]+\/(.*\/)?$/.test(url)) {
    throw new Error(`SOURCES_BASE_URL must be an http(s) URL ending with "/", got ${JSON.stringify(url)}`);
  }
  return new URL(url).pathname;
}

function knownTitle(text) {
  const entry = findTitle(titleId(text, 'the title id'));
  if (!entry) throw new HttpError(404, `no title ${text}`);
  return entry;
}

function episodeNumber(text) {
  if (!/^\d+$/.test(text) || Number(text) < 1) {
    throw new HttpError(400, `the episode number must be a positive whole number, got "${text}"`);
  }
  return Number(text);
}

function requiredText(query, name, { allowEmpty }) {
  const value = query.get(name);
  if (value === null) throw new HttpError(400, `query parameter "${name}" is required`);
  if (!allowEmpty && value === '') throw new HttpError(400, `query parameter "${name}" must not be empty`);
  return value;
}

const callerOf = (req) => verifyAccess(bearerToken(req));

export function register(router, { state, deployment, hosts }) {
  const prefix = sourcesPathPrefix(deployment);
  // Outside sources' streams lie on their CDN when it has an origin of its own.
  const outsideMediaBase = (req) => (hosts?.cdn ? `${hosts.cdn}${mediaPathPrefix(deployment)}` : mediaBase(deployment, req));
  const reports = [];
  let nextReport = 1;
  state.onReset(() => {
    reports.length = 0;
    nextReport = 1;
  });

  // `alt` (the client's alternate connection) is taken as it comes; the request log keeps it.
  router.get(`${prefix}kodik/additional/:titleId/:episode`, ({ req, res, url, params }) => {
    const entry = knownTitle(params.titleId);
    const episode = episodeNumber(params.episode);
    const translation = requiredText(url.searchParams, 'translation', { allowEmpty: true });
    const items = uploadItems(entry, episode, translation, { caller: callerOf(req), mediaBase: mediaBase(deployment, req) });
    sendJson(res, 200, items);
  });

  router.get(`${prefix}videos/sources/:titleId/:episode`, ({ req, res, url, params }) => {
    const entry = knownTitle(params.titleId);
    const episode = episodeNumber(params.episode);
    const query = url.searchParams;
    const translation = requiredText(query, 'translation', { allowEmpty: true });
    const source = requiredText(query, 'source', { allowEmpty: false });
    if (!(source in outsideSources)) {
      throw new HttpError(400, `unknown source "${source}"; known: ${Object.keys(outsideSources).join(', ')}`);
    }
    requiredText(query, 'ip', { allowEmpty: false });
    intParam(query, 'rnd', { min: 0, max: 999 });
    const failed = state.valueOf('source', source);
    if (failed) throw new HttpError(failed, `source ${source} switched to answer ${failed}`);
    sendJson(res, 200, outsideItems(source, entry, episode, translation, { mediaBase: outsideMediaBase(req) }));
  });

  router.post(`${prefix}reports/catch/`, ({ req, res, body }) => {
    const report = parseJsonBody(body);
    if (report === null || typeof report !== 'object' || Array.isArray(report)) {
      throw new HttpError(400, 'expected a JSON object {classification, error}');
    }
    for (const name of ['classification', 'error']) {
      if (typeof report[name] !== 'string') throw new HttpError(400, `"${name}" must be a text`);
    }
    const id = nextReport++;
    reports.push({
      id,
      time: new Date().toISOString(),
      classification: report.classification,
      error: report.error,
      username: callerOf(req)?.username ?? null,
    });
    sendJson(res, 201, { id });
  });

  router.get('/__test/reports', ({ res }) => sendJson(res, 200, { reports: reports.slice() }));

  router.get('/api/kodik/velmora/list/:titleId', ({ res, params }) => {
    sendJson(res, 200, availabilityOf(knownTitle(params.titleId)));
  });
}
