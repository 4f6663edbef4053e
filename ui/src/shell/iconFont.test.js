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
    await expect(watchIconFont({ fonts: fontSet(faces, load), root, delays: [] })).resolves.toBe(available);
    expect(root.classList.contains(ICON_FONT_MISSING)).toBe(!available);
  });

  it('clears the mark when the font arrives after the first attempt', async () => {
    const faces = [icon('loading')];
    const fonts = fontSet(faces, () => Promise.resolve([]));
    const root = document.createElement('html');
    await watchIconFont({ fonts, root, delays: [] });
    expect(root.classList.contains(ICON_FONT_MISSING)).toBe(true);

    faces[0] = icon('loaded');
    fonts.dispatchEvent(new Event('loadingdone'));
    expect(root.classList.contains(ICON_FONT_MISSING)).toBe(false);
  });

  it('asks again when the face is declared only after the first attempt, then stops', async () => {
    // The stylesheet with the face arrives late: the first attempt finds nothing to load.
    const faces = [text('loaded')];
    let calls = 0;
    const fonts = fontSet(faces, () => {
      calls += 1;
      if (calls === 3) faces.push(icon('loaded'));
      return Promise.resolve([]);
    });
    const root = document.createElement('html');
    const waited = [];
    const wait = (ms) => {
      waited.push(ms);
      return Promise.resolve();
    };
    await expect(watchIconFont({ fonts, root, delays: [1, 2, 3, 4], wait })).resolves.toBe(false);
    await new Promise((resolve) => setTimeout(resolve, 0)); // the retries run on resolved promises
    expect(root.classList.contains(ICON_FONT_MISSING)).toBe(false);
    expect(calls).toBe(3);
    expect(waited).toEqual([1, 2]);
  });

  it('gives up after the last delay when the font never comes', async () => {
    let calls = 0;
    const fonts = fontSet([text('loaded')], () => {
      calls += 1;
      return Promise.resolve([]);
    });
    const root = document.createElement('html');
    await watchIconFont({ fonts, root, delays: [1, 2, 3], wait: () => Promise.resolve() });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(calls).toBe(4);
    expect(root.classList.contains(ICON_FONT_MISSING)).toBe(true);
  });

  it('marks the root where the engine has no font set', async () => {
    const root = document.createElement('html');
    await expect(watchIconFont({ fonts: undefined, root })).resolves.toBe(false);
    expect(root.classList.contains(ICON_FONT_MISSING)).toBe(true);
  });
});
