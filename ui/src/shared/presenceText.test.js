import { describe, expect, it } from 'vitest';
import { presenceText } from './presenceText.js';

const NOW = Date.parse('2026-01-15T18:00:00Z');
const secondsAgo = (s) => NOW / 1000 - s;
const record = (username, ago, fields = {}) => ({
  username,
  updated_at: secondsAgo(ago),
  anime_title: 'Клинок звёздного ветра',
  episode: 3,
  translation: 'AniDUB',
  time: 727,
  ...fields,
});

describe('presenceText', () => {
  it.each([
    ['reported 10 s ago: what the user watches', [record('mira', 10)], 'mira', 'смотрит Клинок звёздного ветра, 3 серия, AniDUB, 12:07'],
    ['reported exactly 30 s ago: still watching', [record('mira', 30)], 'mira', 'смотрит Клинок звёздного ветра, 3 серия, AniDUB, 12:07'],
    ['reported 31 s ago: online', [record('mira', 31)], 'mira', 'онлайн'],
    ['no record: empty', [], 'mira', ''],
    ['only records of other users: empty', [record('sora', 5)], 'mira', ''],
    ['no answer at all: empty', undefined, 'mira', ''],
    ['the newest record decides, whatever the order', [record('mira', 100), record('mira', 4, { episode: 9 }), record('mira', 50)], 'mira', 'смотрит Клинок звёздного ветра, 9 серия, AniDUB, 12:07'],
    ['a newer record of another user does not count', [record('mira', 45), record('sora', 2)], 'mira', 'онлайн'],
    ['without a user name every record counts', [record('mira', 45), record('sora', 2, { anime_title: 'Сад' })], undefined, 'смотрит Сад, 3 серия, AniDUB, 12:07'],
    ['no position reads as 0', [record('mira', 1, { time: undefined })], 'mira', 'смотрит Клинок звёздного ветра, 3 серия, AniDUB, 00:00'],
    ['an hour-long position', [record('mira', 1, { time: 3725 })], 'mira', 'смотрит Клинок звёздного ветра, 3 серия, AniDUB, 01:02:05'],
  ])('%s', (_, records, username, expected) => {
    expect(presenceText(records, username, NOW)).toBe(expected);
  });

  it('reads the clock when no time is given', () => {
    expect(presenceText([{ ...record('mira', 0), updated_at: Date.now() / 1000 - 10 }], 'mira')).toMatch(/^смотрит /);
    expect(presenceText([{ ...record('mira', 0), updated_at: Date.now() / 1000 - 31 }], 'mira')).toBe('онлайн');
  });
});
