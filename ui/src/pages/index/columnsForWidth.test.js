import { describe, expect, it } from 'vitest';
import { columnsForWidth } from './columnsForWidth.js';

describe('columnsForWidth', () => {
  // Each bound belongs to the narrower column count.
  it.each([
    [320, 1],
    [500, 1],
    [501, 2],
    [900, 2],
    [901, 3],
    [1024, 3],
    [1500, 3],
    [1501, 4],
    [1900, 4],
    [1901, 5],
    [3840, 5],
  ])('a window %i px wide has %i columns', (width, columns) => {
    expect(columnsForWidth(width)).toBe(columns);
  });
});
