import { describe, expect, it } from 'vitest';
import { isRestrictedCountry } from './restrictedCountries.js';

describe('isRestrictedCountry', () => {
  it.each([
    [undefined, true],
    [null, true],
    ['', true],
    ['ru', true],
    ['RU', true],
    ['Kz', true],
    ['UZ', true],
    ['de', false],
    ['DE', false],
    ['US', false],
  ])('country %j is restricted: %s', (code, restricted) => {
    expect(isRestrictedCountry(code)).toBe(restricted);
  });
});
