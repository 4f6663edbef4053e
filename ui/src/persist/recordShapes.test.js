import { describe, expect, it } from 'vitest';
import { titleRecord } from '../test/fakeApi.js';
import { isTitleRecord, isUserRecord } from './recordShapes.js';

const user = (fields = {}) => ({
  id: 'u-1',
  username: 'mira',
  level: 4,
  sub: true,
  subscriptions: [{ endDate: '2026-01-01T00:00:00Z' }],
  ...fields,
});

describe('isTitleRecord', () => {
  it.each([
    ['a full record', titleRecord(5)],
    ['a numeric text id', titleRecord('5')],
    ['only an id', { id: 5 }],
    ['absent or null optional fields', titleRecord(5, { horizontal_poster: null, description: undefined, genres: null })],
    ['fields no page reads, of any type', titleRecord(5, { extra: { nested: [1] }, titles: { russian: 'Сад', english: 7 } })],
  ])('takes %s', (_, record) => {
    expect(isTitleRecord(record)).toBe(true);
  });

  it.each([
    ['no object', [5]],
    ['null', null],
    ['a list', [titleRecord(5)]],
    ['no id', titleRecord(undefined)],
    ['an id that is no number', titleRecord('five')],
    ['a Russian name that is an object', titleRecord(5, { titles: { russian: { text: 'Сад' } } })],
    ['names that are a text', titleRecord(5, { titles: 'Сад' })],
    ['a poster that is a number', titleRecord(5, { poster: 42 })],
    ['a description that is an object', titleRecord(5, { description: { text: '' } })],
    ['4K that is a text', titleRecord(5, { uhd: 'true' })],
    ['a score that is a text', titleRecord(5, { score: '7.5' })],
    ['genres that are no list', titleRecord(5, { genres: { name: 'Драма' } })],
    ['a genre name that is an object', titleRecord(5, { genres: [{ name: { ru: 'Драма' } }] })],
    ['a season that is a number', titleRecord(5, { season: 2025 })],
  ])('refuses %s', (_, record) => {
    expect(isTitleRecord(record)).toBe(false);
  });
});

describe('isUserRecord', () => {
  it.each([
    ['a full record', user()],
    ['a numeric id', user({ id: 7 })],
    ['no level, subscriptions or id', { username: 'mira' }],
  ])('takes %s', (_, record) => {
    expect(isUserRecord(record)).toBe(true);
  });

  it.each([
    ['no object', 'mira'],
    ['no user name', user({ username: undefined })],
    ['a user name that is an object', user({ username: { name: 'mira' } })],
    ['a level that is an object', user({ level: { value: 4 } })],
    ['a level that is a text', user({ level: '4' })],
    ['an id that is an object', user({ id: { value: 1 } })],
    ['subscriptions that are no list', user({ subscriptions: { endDate: '2026-01-01' } })],
    ['an end date that is a number', user({ subscriptions: [{ endDate: 1767225600000 }] })],
  ])('refuses %s', (_, record) => {
    expect(isUserRecord(record)).toBe(false);
  });
});
