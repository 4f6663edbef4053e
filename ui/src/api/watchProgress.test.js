import { describe, it } from 'vitest';
import { checkRequest } from '../test/apiCases.js';
import { fetchRecentlyWatched, fetchSavedPosition, saveWatchProgress } from './watchProgress.js';

const save = { episode: { anime_id: 5, number: 3 }, time: 65 };

describe('watch progress', () => {
  // What the player knows -> the body saved, members in this order.
  it.each([
    [
      'a whole record, times rounded to seconds',
      { titleId: 5, episodeNumber: 3, translation: 'AniDUB', time: 65.4, duration: 1420.6 },
      { anime_id: 5, number: 3, translation: 'AniDUB', time: 65, duration: 1421 },
    ],
    [
      'no translation: the member is left out',
      { titleId: 5, episodeNumber: 3, translation: undefined, time: 10, duration: 1420 },
      { anime_id: 5, number: 3, time: 10, duration: 1420 },
    ],
    [
      'a title id and episode number that came as texts: integers',
      { titleId: '3', episodeNumber: '12', translation: 'AniDUB', time: 5, duration: 1420 },
      { anime_id: 3, number: 12, translation: 'AniDUB', time: 5, duration: 1420 },
    ],
    [
      'no title or episode: 0; no duration known: null',
      { titleId: undefined, episodeNumber: undefined, translation: 'X', time: 0.5, duration: Number.NaN },
      { anime_id: 0, number: 0, translation: 'X', time: 1, duration: null },
    ],
  ])('save with %s', async (_, progress, body) => {
    await checkRequest({
      call: (options) => saveWatchProgress(progress, options),
      sent: [{ method: 'POST', url: 'episodes/saves/save', body }],
      answers: { 'episodes/saves/save': { ok: true } },
      result: undefined,
    });
  });

  it.each([
    ['the saved position of a title', (o) => fetchSavedPosition(5, o), 'episodes/saves/anime/5?size=1', [save], save],
    ['no saved position', (o) => fetchSavedPosition(6, o), 'episodes/saves/anime/6?size=1', [], undefined],
    ['the titles watched lately', fetchRecentlyWatched, 'episodes/saves/recently', [9, 4, 7], [9, 4, 7]],
  ])('%s', async (_, call, url, answer, result) => {
    await checkRequest({ call, sent: [{ method: 'GET', url }], answers: { [url]: answer }, result });
  });
});
