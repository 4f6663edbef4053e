import { describe, it } from 'vitest';
import { checkRequest } from '../test/apiCases.js';
import { titleRecord } from '../test/fakeApi.js';
import { searchTitles } from './search.js';

describe('searchTitles', () => {
  it.each([
    ['клинок', 'anime/search?keyword=%D0%BA%D0%BB%D0%B8%D0%BD%D0%BE%D0%BA&limit=10&page=0'],
    // "&", "#", "+" and spaces stay inside the keyword instead of making new parameters.
    ['a&b#c d+e', 'anime/search?keyword=a%26b%23c%20d%2Be&limit=10&page=0'],
  ])('%j is asked as %s', async (text, url) => {
    await checkRequest({
      call: (options) => searchTitles(text, options),
      sent: [{ method: 'GET', url }],
      answers: { [url]: [titleRecord(7)] },
      result: [titleRecord(7)],
    });
  });
});
