import { describe, expect, it } from 'vitest';
import { hasQuality, qualityLabel, qualityName } from './qualities.js';

// The names of the named qualities show in the options' tags (see getSources.test.js).
describe('quality names and labels', () => {
  it.each([
    ['a quality that came as text is named like its number', '1080', 'Высокое'],
    ['a quality without a name of its own shows its number', 144, '144'],
    ['so does one above the named ones', 4320, '4320'],
  ])('%s', (_, quality, name) => {
    expect(qualityName(quality)).toBe(name);
  });

  it('labels a quality button with the number and "p"', () => {
    expect(qualityLabel(1080)).toBe('1080p');
  });

  it('finds a quality among options whether their qualities came as numbers or texts', () => {
    const options = [{ quality: '720' }, { quality: 480 }];
    expect(hasQuality(options, [720, 1080])).toBe(true);
    expect(hasQuality(options, [480])).toBe(true);
    expect(hasQuality(options, [576, 1080])).toBe(false);
  });
});
