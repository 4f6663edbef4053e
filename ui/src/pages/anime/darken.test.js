import { describe, expect, it } from 'vitest';
import { darken } from './darken.js';

describe('darken', () => {
  it.each([
    ['#ffffff', 30, 'rgb(178, 178, 178)'],
    ['#202020', 30, 'rgb(0, 0, 0)'],
    ['#ffffff', 33, 'rgb(171, 171, 171)'],
    ['#ff8000', 30, 'rgb(178, 51, 0)'],
    ['#A0B0C0', 30, 'rgb(83, 99, 115)'],
    ['#808080', 0, 'rgb(128, 128, 128)'],
  ])('%s darkened by %i is %s', (colour, percent, expected) => {
    expect(darken(colour, percent)).toBe(expected);
  });

  it.each([
    ['', 30],
    [undefined, 30],
    ['#ffffff', ''],
    ['#ffffff', undefined],
    ['#fff', 30],
    ['not a colour', 30],
  ])('gives empty text for colour %j and percent %j', (colour, percent) => {
    expect(darken(colour, percent)).toBe('');
  });
});
