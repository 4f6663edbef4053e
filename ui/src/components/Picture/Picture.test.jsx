import { act, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BackgroundPicture, FallbackImage, PLACEHOLDER_CLASS } from './Picture.jsx';

/** Stands in for the engine's Image: the test decides which probes fail. */
function stubImages() {
  const probes = [];
  class ProbeImage extends EventTarget {
    constructor() {
      super();
      probes.push(this);
    }
  }
  vi.stubGlobal('Image', ProbeImage);
  return {
    probes,
    fail: (url) => act(() => probes.filter((p) => p.src === url).forEach((p) => p.dispatchEvent(new Event('error')))),
  };
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('FallbackImage', () => {
  it('shows a neutral placeholder of its proportions in place of a picture that fails, and tries a new picture again', () => {
    const view = render(<FallbackImage className="poster" src="http://media/broken.jpg" ratio={[3, 4]} crossOrigin="anonymous" alt="" />);
    const image = view.container.querySelector('img');
    expect(image.getAttribute('src')).toBe('http://media/broken.jpg');
    expect(image.getAttribute('crossorigin')).toBe('anonymous');
    expect(image.className).toBe('poster');

    fireEvent.error(image);
    const placeholder = view.container.querySelector('img');
    expect(placeholder.className).toBe(`poster ${PLACEHOLDER_CLASS}`);
    expect(placeholder.dataset.placeholder).toBe('');
    expect(placeholder.getAttribute('crossorigin')).toBeNull();
    const svg = decodeURIComponent(placeholder.getAttribute('src').replace('data:image/svg+xml,', ''));
    expect(svg).toMatch(/^<svg [^>]*width="3" height="4"/);

    view.rerender(<FallbackImage className="poster" src="http://media/other.jpg" ratio={[3, 4]} alt="" />);
    const next = view.container.querySelector('img');
    expect(next.getAttribute('src')).toBe('http://media/other.jpg');
    expect(next.className).toBe('poster');
    expect(next.dataset.placeholder).toBeUndefined();
  });

  it('an image without a source is the placeholder from the start', () => {
    const view = render(<FallbackImage className="avatar" src="" alt="" />);
    expect(view.container.querySelector('img').className).toBe(`avatar ${PLACEHOLDER_CLASS}`);
  });
});

describe('BackgroundPicture', () => {
  it('shows the picture as its background until the picture fails, then the placeholder', () => {
    const images = stubImages();
    const view = render(<BackgroundPicture className="nav-user-avatar" url="http://media/user/demo/60" />);
    const block = () => view.container.firstChild;
    expect(block().className).toBe('nav-user-avatar');
    expect(block().style.backgroundImage).toBe('url("http://media/user/demo/60")');
    expect(images.probes.map((p) => p.src)).toEqual(['http://media/user/demo/60']);

    images.fail('http://media/user/demo/60');
    expect(block().className).toBe(`nav-user-avatar ${PLACEHOLDER_CLASS}`);
    expect(block().style.backgroundImage).toBe('');

    // Another picture is tried anew; the failure of the old one no longer counts.
    view.rerender(<BackgroundPicture className="nav-user-avatar" url="http://media/user/mira/60" />);
    expect(block().className).toBe('nav-user-avatar');
    expect(block().style.backgroundImage).toBe('url("http://media/user/mira/60")');
  });

  it('a missing picture is the placeholder at once and loads nothing', () => {
    const images = stubImages();
    const view = render(<BackgroundPicture className="index-block-content-element-image-img" url="" />);
    expect(view.container.firstChild.className).toBe(`index-block-content-element-image-img ${PLACEHOLDER_CLASS}`);
    expect(images.probes).toEqual([]);
  });
});
