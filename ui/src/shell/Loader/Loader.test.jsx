import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { Loader } from './Loader.jsx';

describe('Loader', () => {
  it.each([
    [{}, '23px', '5px solid rgb(238, 238, 238)'],
    [{ size: 44, color: '#888' }, '44px', '5px solid rgb(136, 136, 136)'],
  ])('with %j is a %s ring drawn by one circle with a %s border', (props, px, border) => {
    const { container } = render(<Loader {...props} />);
    const loader = container.firstChild;

    expect(loader.tagName).toBe('SPAN');
    expect(loader).toHaveClass('loader');
    expect(loader).toHaveStyle({ width: px, height: px });
    expect(loader.children).toHaveLength(1);
    expect(loader.firstChild).toHaveClass('loader_circle');
    expect(loader.firstChild.style.border).toBe(border);
  });
});
