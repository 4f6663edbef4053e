import { describe, it } from 'vitest';
import { checkRequest } from '../test/apiCases.js';
import { titleRecord } from '../test/fakeApi.js';
import { fetchEpisodes, fetchTitle, fetchTitles } from './title.js';

const episode = { ID: 501, number: 1, anime_id: 5, translations: [{ translation: { title: 'AniDUB', note: 'voice' } }] };

describe('title requests', () => {
  it.each([
    ['a title by id gives its record', (o) => fetchTitle(5, o), 'anime/ids?ids=5', [titleRecord(5)], titleRecord(5)],
    ['an unknown id gives nothing', (o) => fetchTitle(404, o), 'anime/ids?ids=404', [], undefined],
    ['several ids, joined with ","', (o) => fetchTitles([3, 1, 2], o), 'anime/ids?ids=3,1,2', [titleRecord(1)], [titleRecord(1)]],
    ['the episodes of a title', (o) => fetchEpisodes(5, o), 'episodes/anime/5', [episode], [episode]],
  ])('%s', async (_, call, url, answer, result) => {
    await checkRequest({ call, sent: [{ method: 'GET', url }], answers: { [url]: answer }, result });
  });
});
