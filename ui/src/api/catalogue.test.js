import { describe, expect, it } from 'vitest';
import { checkRequest } from '../test/apiCases.js';
import { titleRecord } from '../test/fakeApi.js';
import { fetchHomeList } from './catalogue.js';

describe('catalogue', () => {
  it.each([
    [0, 'anime/filter?size=15&page=0&in_rotate=true'],
    [1, 'anime/filter?size=15&page=0&uhd=true'],
    [2, 'anime/filter?size=15&page=0&score_start=7&status=ongoing&kind=tv'],
    [3, 'anime/filter?size=15&page=0&score_start=9'],
  ])('home list %i asks %s and gives its titles', async (number, url) => {
    const titles = [titleRecord(1), titleRecord(2)];
    await checkRequest({
      call: (options) => fetchHomeList(number, options),
      sent: [{ method: 'GET', url }],
      answers: { [url]: titles },
      result: titles,
    });
  });

  it('there is no fifth list', async () => {
    await expect(fetchHomeList(4)).rejects.toThrow(RangeError);
  });
});
