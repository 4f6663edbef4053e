import { describe, expect, it } from 'vitest';
import { formatTime, pad2, stripMarkup } from './text.js';

describe('text helpers', () => {
  it.each([
    [undefined, '~'],
    [null, '~'],
    [Number.NaN, '~'],
    [Number.POSITIVE_INFINITY, '~'],
    ['65', '~'],
    [-1, '~'],
    [0, '00:00'],
    [5, '00:05'],
    [65, '01:05'],
    [599, '09:59'],
    [3599, '59:59'],
    [3600, '01:00:00'],
    [3725, '01:02:05'],
    [36000, '10:00:00'],
    [360000, '100:00:00'],
  ])('formatTime(%j) is %j', (seconds, expected) => {
    expect(formatTime(seconds)).toBe(expected);
  });

  it.each([
    [undefined, ''],
    [null, ''],
    ['', ''],
    ['Без разметки.', 'Без разметки.'],
    ['Герой [character=5]Name[/character] идёт.', 'Герой Name идёт.'],
    ['[[Наруто]] и [[Саске]]', 'Наруто и Саске'],
    ['[url=https://x/y]ссылка[/url], [[слово]]', 'ссылка, слово'],
    ['a [ b ] c', 'a  c'],
    ['открыта [ скобка', 'открыта  скобка'],
    ['закрыта ] скобка', 'закрыта  скобка'],
    ['[[]] и []', ' и '],
    ['конец [[незакрыто]', 'конец '],
  ])('stripMarkup(%j) is %j', (text, expected) => {
    expect(stripMarkup(text)).toBe(expected);
  });

  it.each([
    [0, '00'],
    [7, '07'],
    [12, '12'],
    ['5', '05'],
    ['', ''],
    [123, '123'],
  ])('pad2(%j) is %j', (value, expected) => {
    expect(pad2(value)).toBe(expected);
  });
});
