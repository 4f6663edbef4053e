import { beforeEach, describe, expect, it } from 'vitest';
import { getSkipTime, storedSkipCategory, storedVolume } from './userSettings.js';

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

describe('stored settings as read', () => {
  beforeEach(() => localStorage.clear());

  it.each([
    [null, 'verified'],
    ['', 'verified'],
    ['x', 'verified'],
    ['none', 'none'],
    ['verified', 'verified'],
    ['all', 'all'],
    ['everything', 'all'],
  ])('"skips_category" holding %j reads as %j', (stored, expected) => {
    if (stored !== null) localStorage.setItem('skips_category', stored);
    expect(storedSkipCategory()).toBe(expected);
  });

  it.each([
    [null, 75],
    ['', 75],
    ['42.5', 42.5],
    ['0', 0],
    ['loud', 75],
  ])('"volume" holding %j reads as %j', (stored, expected) => {
    if (stored !== null) localStorage.setItem('volume', stored);
    expect(storedVolume()).toBe(expected);
  });
});
