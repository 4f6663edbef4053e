import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installHostFiles } from '../../test/hostFiles.js';
import { defaultTranslation, favouriteTranslation, rememberTranslation, sortTranslations } from './translations.js';

const t = (title, note = 'voice') => ({ title, note });
const titles = (list) => list.map((x) => x.title);
const episode = (list, animeId = 12) => ({ ID: 1, number: 1, anime_id: animeId, translations: list.map((translation) => ({ translation })) });

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, 'log').mockImplementation(() => {});
});

describe('translation order', () => {
  it.each([
    ['preferred studios first, reversed', ['AniDUB', 'X', 'AniLibria.TV'], ['AniLibria.TV', 'AniDUB', 'X']],
    [
      'all four preferred reversed, the others kept in order',
      ['Y', 'Studio Band', 'AniDUB', 'Z', 'ТО Дубляжная', 'AniLibria.TV', 'A'],
      ['AniLibria.TV', 'ТО Дубляжная', 'AniDUB', 'Studio Band', 'Y', 'Z', 'A'],
    ],
    ['none preferred: the service order', ['Y', 'A', 'Z'], ['Y', 'A', 'Z']],
    ['names count only when spelled exactly', ['anidub', 'AniDUB '], ['anidub', 'AniDUB ']],
  ])('%s', (_, given, shown) => {
    const list = given.map((title) => t(title));
    expect(titles(sortTranslations(list))).toEqual(shown);
    expect(titles(list)).toEqual(given);
  });
});

describe('default translation', () => {
  const studios = [t('Y'), t('AniDUB'), t('Субтитры', 'subtitles'), t('AniLibria.TV')];

  it.each([
    ['no favourite: the first in player order', {}, 'AniLibria.TV'],
    ['the global favourite', { fav_trans: 'Субтитры' }, 'Субтитры'],
    ['a favourite differing only in case is not matched', { fav_trans: 'anidub' }, 'AniLibria.TV'],
    ['a favourite the episode lacks', { fav_trans: 'Other' }, 'AniLibria.TV'],
    ['the title remembered by hand wins over the favourite', { fav_trans: 'Субтитры', translation_12: 'Y' }, 'Y'],
    ['an empty remembered value falls back to the favourite', { fav_trans: 'AniDUB', translation_12: '' }, 'AniDUB'],
    ['a value remembered for another title does not count', { translation_13: 'Y' }, 'AniLibria.TV'],
  ])('%s', (_, stored, expected) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    expect(defaultTranslation(episode(studios)).title).toBe(expected);
  });

  it('an episode without translations has no default', () => {
    expect(defaultTranslation(episode([]))).toBeUndefined();
    expect(defaultTranslation({ number: 1 })).toBeUndefined();
  });

  it('an unreadable storage reads as no favourite', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(favouriteTranslation(12)).toBe('');
  });

  it('rememberTranslation stores per title through the mirror', async () => {
    const host = installHostFiles();
    rememberTranslation(12, 'AniDUB');
    expect(localStorage.getItem('translation_12')).toBe('AniDUB');
    expect(favouriteTranslation(12)).toBe('AniDUB');
    await vi.waitFor(() => expect(host.json('local-storage.json')).toEqual({ translation_12: 'AniDUB' }));
  });
});
