// Episodes, their skippable moments and the signed-in user's saved positions:
//   GET  /api/episodes/anime/<id>                 episode list with translations
//   GET  /api/skips/find/<id>/<episode>           the episode's skippable moments
//   POST /api/episodes/saves/save                 the user's position in an episode
//   GET  /api/episodes/saves/anime/<id>?size=N    the user's saves of a title, newest first
//   GET  /api/episodes/saves/recently             ids of the titles the user watched lately
import { sendJson, parseJsonBody, HttpError } from '../http.js';
import { signedInUser } from '../auth/signedInUser.js';
import { findTitle } from '../catalogue/titles.js';
import { episodeList, episodeTranslations } from '../catalogue/episodes.js';
import { episodeSkips } from '../catalogue/skips.js';
import { saves } from '../catalogue/saves.js';
import { intParam, titleId } from '../catalogue/params.js';
import { mediaBase } from '../catalogue/mediaHost.js';

function knownTitle(text) {
  const id = titleId(text, 'the title id');
  const entry = findTitle(id);
  if (!entry) throw new HttpError(404, `no title ${id}`);
  return entry;
}

function episodeOf(entry, text) {
  const number = /^\d+$/.test(text) ? Number(text) : NaN;
  if (!(number >= 1 && number <= entry.episodes)) throw new HttpError(404, `title ${entry.id} has no episode "${text}"`);
  return number;
}

const isWhole = (value) => Number.isInteger(value);

// The save body the client sends: {anime_id, number, translation?, time, duration}.
function saveOf(body) {
  const save = parseJsonBody(body);
  if (save === null || typeof save !== 'object' || Array.isArray(save)) throw new HttpError(400, 'expected a JSON object');
  if (!isWhole(save.anime_id) || !isWhole(save.number)) throw new HttpError(400, '"anime_id" and "number" must be whole numbers');
  if ('translation' in save && typeof save.translation !== 'string') throw new HttpError(400, '"translation" must be a text');
  if (typeof save.time !== 'number' || !Number.isFinite(save.time) || save.time < 0) {
    throw new HttpError(400, '"time" must be a number of seconds');
  }
  if (save.duration !== null && (typeof save.duration !== 'number' || !Number.isFinite(save.duration))) {
    throw new HttpError(400, '"duration" must be a number of seconds or null');
  }
  return save;
}

export function register(router, { state, deployment }) {
  state.onReset(() => saves.reset());

  router.get('/api/episodes/anime/:id', ({ req, res, params }) => {
    sendJson(res, 200, episodeList(knownTitle(params.id), mediaBase(deployment, req)));
  });

  router.get('/api/skips/find/:id/:episode', ({ res, params }) => {
    const entry = knownTitle(params.id);
    const number = episodeOf(entry, params.episode);
    const titles = episodeTranslations(entry.id, number, entry.episodes).map(({ translation }) => translation.title);
    sendJson(res, 200, episodeSkips(entry.id, number, titles));
  });

  router.post('/api/episodes/saves/save', ({ req, res, body }) => {
    const user = signedInUser(req);
    const save = saveOf(body);
    const entry = knownTitle(String(save.anime_id));
    episodeOf(entry, String(save.number));
    const saved = saves.record(user.id, {
      animeId: entry.id,
      number: save.number,
      translation: save.translation,
      time: save.time,
      duration: save.duration,
    });
    sendJson(res, 201, saved);
  });

  router.get('/api/episodes/saves/anime/:id', ({ req, res, url, params }) => {
    const user = signedInUser(req);
    const entry = knownTitle(params.id);
    const size = intParam(url.searchParams, 'size', { min: 1, max: 100, fallback: 20 });
    sendJson(res, 200, saves.forTitle(user.id, entry.id, size));
  });

  router.get('/api/episodes/saves/recently', ({ req, res }) => {
    sendJson(res, 200, saves.recentTitleIds(signedInUser(req).id));
  });
}
