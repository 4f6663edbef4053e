import { describe, it } from 'vitest';
import { checkRequest } from '../test/apiCases.js';
import { titleRecord } from '../test/fakeApi.js';
import { fetchLibraryTitles } from './library.js';

const ids = (count) => Array.from({ length: count }, (_, i) => 101 + i);

describe('fetchLibraryTitles', () => {
  it.each([
    ['20 watched titles: the records of the first 15', ids(20), `anime/ids?ids=${ids(15).join(',')}`],
    ['an empty history: an empty id list', [], 'anime/ids?ids='],
  ])('%s', async (_, history, titlesUrl) => {
    const titles = [titleRecord(103), titleRecord(101)];
    await checkRequest({
      call: fetchLibraryTitles,
      sent: [
        { method: 'GET', url: 'episodes/saves/recently' },
        { method: 'GET', url: titlesUrl },
      ],
      answers: { 'episodes/saves/recently': history, [titlesUrl]: titles },
      result: titles,
    });
  });
});
