import { describe, expect, it } from 'vitest';
import { qualityLabel, qualityName } from './qualities.js';

describe('quality names', () => {
  it.each([
    [240, 'Низкое'],
    [360, 'Низкое'],
    [480, 'Среднее'],
    [576, 'Хорошее'],
    [720, 'Хорошее'],
    [1080, 'Высокое'],
    ['1080', 'Высокое'],
    [1440, 'Ультра'],
    [2160, 'Ультра-эпическое'],
    [144, '144'],
    [4320, '4320'],
  ])('%j is named %j', (quality, name) => {
    expect(qualityName(quality)).toBe(name);
  });

  it('labels a quality button with the number and "p"', () => {
    expect(qualityLabel(1080)).toBe('1080p');
  });
});
