import { describe, it } from 'vitest';
import { checkRequest } from '../test/apiCases.js';
import { fetchSkips } from './skips.js';

describe('fetchSkips', () => {
  it('asks for the moments of one episode and gives them as answered', async () => {
    const skips = [
      { id: 1, from: 85, to: 175, translation: 'AniDUB', moderated: true, momentType: 'opening' },
      { id: 'x2', from: 1300, to: 1390, translation: 'Other', moderated: false, momentType: 'ending' },
    ];
    await checkRequest({
      call: (options) => fetchSkips(12, 3, options),
      sent: [{ method: 'GET', url: 'skips/find/12/3' }],
      answers: { 'skips/find/12/3': skips },
      result: skips,
    });
  });
});
