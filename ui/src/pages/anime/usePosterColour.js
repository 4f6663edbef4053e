import { useEffect, useState } from 'react';
import { averageColourHex } from './posterColour.js';

/**
 * The dominant colour of the poster image element in `imageRef`, "" until known.
 * Recomputed whenever `poster` changes: at once when the image has already loaded,
 * otherwise on its load event. A poster that fails to load leaves it unknown (the
 * placeholder shown in its place, marked `data-placeholder`, is never read).
 */
export function usePosterColour(imageRef, poster) {
  const [colour, setColour] = useState('');
  useEffect(() => {
    const image = imageRef.current;
    if (!poster || !image) return undefined;
    const compute = () => {
      if (image.dataset.placeholder === undefined) setColour(averageColourHex(image));
    };
    if (image.complete && image.naturalWidth > 0) {
      compute();
      return undefined;
    }
    image.addEventListener('load', compute);
    return () => image.removeEventListener('load', compute);
  }, [imageRef, poster]);
  return colour;
}
