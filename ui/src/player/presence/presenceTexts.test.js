import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge.js';
import { presenceTexts, showInPresence } from './presenceTexts.js';

const anime = (russian, uhd = false) => ({ id: 5, titles: { russian }, uhd });
const episode = { number: 7 };
const translation = { title: 'AniDUB', note: 'voice' };
const NAME_40 = 'Сорок знаков в названии этого тайтла!!!!';

describe('Discord presence texts', () => {
  it.each([
    ['a short name', anime('Монолог фармацевта'), 'Смотрит Монолог фармацевта'],
    ['a 4K title, with a Cyrillic К', anime('Монолог фармацевта', true), 'Смотрит Монолог фармацевта в 4К'],
    ['a name of 40 characters, cut to its first 32', anime(NAME_40), `Смотрит ${NAME_40.slice(0, 32)}`],
    ['a long name of a 4K title: cut, then " в 4К"', anime(NAME_40, true), `Смотрит ${NAME_40.slice(0, 32)} в 4К`],
    ['uhd that is only truthy', { titles: { russian: 'Х' }, uhd: 1 }, 'Смотрит Х'],
  ])('%s', (_, title, details) => {
    expect(NAME_40).toHaveLength(40);
    expect(presenceTexts(title, episode, translation)).toEqual({ details, state: '7 серия (AniDUB)' });
  });

  it('passes the texts to the host unless presence is switched off', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const host = installFakeBridge();
    await showInPresence(anime('Тайтл'), episode, translation);
    localStorage.setItem('discord_rich_presence_disabled', 'true');
    await showInPresence(anime('Другой'), episode, translation);
    localStorage.clear();
    expect(host.sent.map((c) => [c.cmd, c.args])).toEqual([
      ['update_rich_presence', { details: 'Смотрит Тайтл', stateText: '7 серия (AniDUB)', largeImage: 'your_image_key' }],
    ]);
  });
});
