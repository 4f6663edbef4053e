// The outside web player that the client embeds on its external-player page:
//   GET /api/videos/kodiklink/<titleId>   the embed link of the title (text/plain)
//   GET /outside-player/embed/<titleId>   the player page the link points to
//   GET /outside-player/intruder          a nested window that posts to the top window
//   GET /outside-player/hostile           a page that, once clicked, tries to take the window over
//   GET /outside-player/probe             a page that looks for the host's message handlers
//   GET /outside-player/attachment/<name> an answer that asks to be saved as <name>
//   GET /outside-player/assets/<file>     the pages' scripts
// The player page posts the outside player's window messages to the page that embeds
// it as it "plays" (see outsidePlayer/playback.js). Its behaviour comes from the query
// of its URL; tests set the query the embed link carries with the switch
// {"name": "outside-player:params", "value": {"episode": 3, "translation": "AniDUB", "start": 120}}.
import { readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { HttpError } from '../http.js';
import { defineSwitchKind } from '../switches.js';
import { findTitle } from '../catalogue/titles.js';
import { episodeTranslations } from '../catalogue/episodes.js';
import { boolParam, intParam, numberParam, titleId } from '../catalogue/params.js';

const assetsDir = resolve(dirname(fileURLToPath(import.meta.url)), '../outsidePlayer');
const assets = new Map(['playback.js', 'page.js', 'intruder.js', 'hostile.js', 'probe.js'].map((name) => [name, readFileSync(resolve(assetsDir, name))]));

export const DEFAULT_DURATION = 1440;
export const DEFAULT_INTERVAL_MS = 1000;
const MAX_TRANSLATION_LENGTH = 200;

const isNumber = (v) => typeof v === 'number' && Number.isFinite(v);

// The page's query parameters: the check of a switch value's member of the same name.
const paramChecks = {
  episode: (v) => (Number.isInteger(v) && v >= 1 ? null : 'a whole number from 1'),
  translation: (v) => (typeof v === 'string' && v !== '' && v.length <= MAX_TRANSLATION_LENGTH ? null : `a non-empty text of at most ${MAX_TRANSLATION_LENGTH} characters`),
  start: (v) => (isNumber(v) && v >= 0 ? null : 'a number of seconds from 0'),
  duration: (v) => (isNumber(v) && v > 0 ? null : 'a number of seconds above 0'),
  interval: (v) => (Number.isInteger(v) && v >= 50 && v <= 60_000 ? null : 'whole milliseconds from 50 to 60000'),
  step: (v) => (isNumber(v) && v > 0 ? null : 'a number of seconds above 0'),
  autoplay: (v) => (typeof v === 'boolean' ? null : 'true or false'),
  intruder: (v) => (typeof v === 'boolean' ? null : 'true or false'),
};

defineSwitchKind('outside-player', {
  description: `"outside-player:params" = an object of the player page's query parameters (${Object.keys(paramChecks).join(', ')}) that the embed link carries`,
  validate(value) {
    if (value === null || typeof value !== 'object' || Array.isArray(value)) return 'expected an object of query parameters';
    for (const [name, member] of Object.entries(value)) {
      if (!Object.hasOwn(paramChecks, name)) return `unknown parameter "${name}"; known: ${Object.keys(paramChecks).join(', ')}`;
      const problem = paramChecks[name](member);
      if (problem) return `"${name}" must be ${problem}`;
    }
    return null;
  },
});

function titleWithEpisodes(text) {
  const entry = findTitle(titleId(text, 'the title id'));
  if (!entry) throw new HttpError(404, `no title ${text}`);
  if (!(entry.episodes >= 1)) throw new HttpError(404, `title ${entry.id} has no episodes to play yet`);
  return entry;
}

/** The page's configuration from its query; a malformed parameter is a 400 that names it. */
export function playerConfig(entry, query) {
  const episode = intParam(query, 'episode', { min: 1, max: entry.episodes, fallback: 1 });
  const listed = episodeTranslations(entry.id, episode, entry.episodes).map(({ translation }) => translation);
  const title = query.get('translation');
  if (title !== null && paramChecks.translation(title)) throw new HttpError(400, `query parameter "translation" must be ${paramChecks.translation(title)}`);
  const translation = title === null ? listed[0] : (listed.find((t) => t.title === title) ?? { id: 0, title });
  const seconds = (name, fallback) => {
    const value = numberParam(query, name) ?? fallback;
    if (paramChecks[name](value)) throw new HttpError(400, `query parameter "${name}" must be ${paramChecks[name](value)}`);
    return value;
  };
  const interval = intParam(query, 'interval', { min: 50, max: 60_000, fallback: DEFAULT_INTERVAL_MS });
  return {
    titleId: entry.id,
    titleName: entry.russian,
    episode,
    episodes: entry.episodes,
    translation: { id: translation.id, title: translation.title },
    start: seconds('start', 0),
    duration: seconds('duration', DEFAULT_DURATION),
    interval,
    step: seconds('step', interval / 1000),
    autoplay: boolParam(query, 'autoplay') ?? true,
    intruder: boolParam(query, 'intruder') ?? false,
  };
}

const escapeHtml = (text) =>
  String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);

// JSON inside a <script> element: "<" escaped so that no text can close the element.
const scriptJson = (value) => JSON.stringify(value).replace(/</g, '\\u003c');

const style = `body { margin: 0; height: 100vh; display: flex; flex-direction: column; align-items: center; justify-content: center;
  gap: 14px; background: #0b0b0b; color: #eee; font: 15px sans-serif; }
button { padding: 8px 16px; border: none; border-radius: 6px; background: #2b6cb0; color: #fff; font: inherit; cursor: pointer; }
button:disabled { opacity: 0.4; cursor: default; }
.intruder { position: absolute; left: 0; bottom: 0; width: 2px; height: 2px; border: none; }`;

function playerPage(config) {
  const intruder = config.intruder
    ? `<iframe class="intruder" title="intruder" src="/outside-player/intruder?interval=${config.interval}"></iframe>\n`
    : '';
  return `<!doctype html>
<html lang="ru">
<head><meta charset="utf-8"><title>Внешний плеер: ${escapeHtml(config.titleName)}</title><style>${style}</style></head>
<body>
<h1 id="title">${escapeHtml(config.titleName)}</h1>
<p id="status"></p>
<div><button id="play-pause" type="button">Смотреть</button> <button id="next-episode" type="button">Следующая серия</button></div>
${intruder}<script type="application/json" id="outside-player-config">${scriptJson(config)}</script>
<script type="module" src="/outside-player/assets/page.js"></script>
</body>
</html>
`;
}

/** What the intruder window posts: an episode, translation and time no real player of the title would. */
export function intruderConfig(query) {
  const translation = query.get('translation') ?? 'Чужое окно';
  if (paramChecks.translation(translation)) throw new HttpError(400, `query parameter "translation" must be ${paramChecks.translation(translation)}`);
  return {
    episode: intParam(query, 'episode', { min: 1, max: 100_000, fallback: 99 }),
    translation,
    time: numberParam(query, 'time') ?? 777,
    duration: numberParam(query, 'duration') ?? 9999,
    interval: intParam(query, 'interval', { min: 50, max: 60_000, fallback: DEFAULT_INTERVAL_MS }),
  };
}

function intruderPage(config) {
  return `<!doctype html>
<html lang="ru">
<head><meta charset="utf-8"><title>intruder</title></head>
<body>
<script type="application/json" id="intruder-config">${scriptJson(config)}</script>
<script type="module" src="/outside-player/assets/intruder.js"></script>
</body>
</html>
`;
}

// How the hostile page tries to take over the window that embeds it (see outsidePlayer/hostile.js).
export const HOSTILE_ATTACKS = ['top-location', 'open-top', 'link-top', 'form-top', 'new-window'];

/** The hostile page's configuration: an attack it knows and an absolute http(s) address to send the window to. */
export function hostileConfig(query) {
  const attack = query.get('attack');
  if (!HOSTILE_ATTACKS.includes(attack)) throw new HttpError(400, `query parameter "attack" must be one of ${HOSTILE_ATTACKS.join(', ')}`);
  const to = query.get('to');
  let url = null;
  try {
    url = new URL(to);
  } catch {
    // reported below
  }
  if (!url || !['http:', 'https:'].includes(url.protocol)) throw new HttpError(400, 'query parameter "to" must be an absolute http(s) address');
  return { attack, to: url.href };
}

function hostilePage(config) {
  return `<!doctype html>
<html lang="ru">
<head><meta charset="utf-8"><title>hostile</title><style>${style}
#bait { position: fixed; inset: 0; width: 100%; height: 100%; border-radius: 0; }</style></head>
<body>
<button id="bait" type="button">Смотреть бесплатно</button>
<script type="application/json" id="hostile-config">${scriptJson(config)}</script>
<script type="module" src="/outside-player/assets/hostile.js"></script>
</body>
</html>
`;
}

// A page that only runs one of the pages' scripts.
const scriptPage = (title, src) => `<!doctype html>
<html lang="ru">
<head><meta charset="utf-8"><title>${title}</title></head>
<body><script type="module" src="${src}"></script></body>
</html>
`;

// A file name for a Content-Disposition header (letters, digits, ".", "-" and "_") and a plain content type.
const ATTACHMENT_NAME = /^[\w.-]{1,100}$/;
const CONTENT_TYPE = /^[\w.+-]+\/[\w.+-]+$/;

function send(res, contentType, body) {
  res.writeHead(200, { 'content-type': contentType, 'content-length': Buffer.byteLength(body), 'cache-control': 'no-store' });
  res.end(body);
}

/** The embed link of a title: the player page on `origin`, with the switched query if any. */
export function embedLink(origin, entry, params) {
  const query = new URLSearchParams(Object.entries(params ?? {}).map(([name, value]) => [name, String(value)]));
  const search = query.size > 0 ? `?${query}` : '';
  return `${origin}/outside-player/embed/${entry.id}${search}`;
}

export function register(router, { state, hosts }) {
  router.get('/api/videos/kodiklink/:titleId', ({ req, res, params }) => {
    const entry = titleWithEpisodes(params.titleId);
    const origin = hosts?.outsidePlayer ?? `http://${req.headers.host}`;
    send(res, 'text/plain; charset=utf-8', embedLink(origin, entry, state.valueOf('outside-player', 'params')));
  });

  router.get('/outside-player/embed/:titleId', ({ res, url, params }) => {
    send(res, 'text/html; charset=utf-8', playerPage(playerConfig(titleWithEpisodes(params.titleId), url.searchParams)));
  });

  router.get('/outside-player/intruder', ({ res, url }) => {
    send(res, 'text/html; charset=utf-8', intruderPage(intruderConfig(url.searchParams)));
  });

  router.get('/outside-player/hostile', ({ res, url }) => {
    send(res, 'text/html; charset=utf-8', hostilePage(hostileConfig(url.searchParams)));
  });

  router.get('/outside-player/probe', ({ res }) => {
    send(res, 'text/html; charset=utf-8', scriptPage('probe', '/outside-player/assets/probe.js'));
  });

  // `?type=` sets the content type (default application/octet-stream).
  router.get('/outside-player/attachment/:name', ({ res, url, params }) => {
    if (!ATTACHMENT_NAME.test(params.name)) throw new HttpError(400, 'the attachment name may hold only letters, digits, ".", "-" and "_"');
    const type = url.searchParams.get('type') ?? 'application/octet-stream';
    if (!CONTENT_TYPE.test(type)) throw new HttpError(400, 'query parameter "type" must be a content type such as text/html');
    const body = `written by the outside player as ${params.name}\n`;
    res.writeHead(200, {
      'content-type': type,
      'content-disposition': `attachment; filename="${params.name}"`,
      'content-length': Buffer.byteLength(body),
      'cache-control': 'no-store',
    });
    res.end(body);
  });

  router.get('/outside-player/assets/:file', ({ res, params }) => {
    const asset = assets.get(params.file);
    if (!asset) throw new HttpError(404, `no outside-player asset "${params.file}"`);
    send(res, 'text/javascript; charset=utf-8', asset);
  });
}
