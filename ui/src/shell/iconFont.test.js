import { describe, expect, it } from 'vitest';
import { ICON_FONT_MISSING, watchIconFont } from './iconFont.js';

// A font set like the document's: faces with a family and a status, `load` and its events.
function fontSet(faces, load) {
  const target = new EventTarget();
  return {
    [Symbol.iterator]: () => faces[Symbol.iterator](),
    addEventListener: target.addEventListener.bind(target),
    dispatchEvent: target.dispatchEvent.bind(target),
    load,
  };
}

const icon = (status) => ({ family: '"Material Symbols Rounded"', status });
const text = (status) => ({ family: 'Open Sans', status });

describe('watchIconFont', () => {
  it.each([
    ['the icon face loaded', [icon('loaded')], () => Promise.resolve([icon('loaded')]), true],
    ['no icon face at all (its stylesheet did not load)', [text('loaded')], () => Promise.resolve([]), false],
    ['the icon face failed to download', [icon('error')], () => Promise.reject(new Error('NetworkError')), false],
    ['only another family loaded', [icon('unloaded'), text('loaded')], () => Promise.resolve([]), false],
  ])('%s', async (_, faces, load, available) => {
    const root = document.createElement('html');
    await expect(watchIconFont({ fonts: fontSet(faces, load), root })).resolves.toBe(available);
    expect(root.classList.contains(ICON_FONT_MISSING)).toBe(!available);
  });

  it('clears the mark when the font arrives after the first attempt', async () => {
    const faces = [icon('loading')];
    const fonts = fontSet(faces, () => Promise.resolve([]));
    const root = document.createElement('html');
    await watchIconFont({ fonts, root });
    expect(root.classList.contains(ICON_FONT_MISSING)).toBe(true);

    faces[0] = icon('loaded');
    fonts.dispatchEvent(new Event('loadingdone'));
    expect(root.classList.contains(ICON_FONT_MISSING)).toBe(false);
  });

  it('marks the root where the engine has no font set', async () => {
    const root = document.createElement('html');
    await expect(watchIconFont({ fonts: undefined, root })).resolves.toBe(false);
    expect(root.classList.contains(ICON_FONT_MISSING)).toBe(true);
  });
});
