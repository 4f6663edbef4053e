import { beforeEach, describe, expect, it } from 'vitest';
import { getSkipTime } from './userSettings.js';

describe('getSkipTime', () => {
  beforeEach(() => localStorage.clear());

  it.each([
    [null, 80],
    ['', 80],
    ['0', 80],
    ['5', 80],
    ['9.9', 80],
    ['10', 10],
    ['85', 85],
    ['300', 300],
    ['301', 80],
    ['500', 80],
    ['abc', 80],
    ['85 сек', 80],
  ])('"skipTime" holding %j reads as %i', (stored, expected) => {
    if (stored !== null) localStorage.setItem('skipTime', stored);
    expect(getSkipTime()).toBe(expected);
  });
});
