import { FastAverageColor } from 'fast-average-color';
import { CORS_PROXY_URL } from '../../config.js';

const averager = new FastAverageColor();

/**
 * The average colour of a loaded image as "#rrggbb". Pixels the page may not read
 * give black, "#000000" (the library's default colour).
 */
export function averageColourHex(image) {
  return averager.getColor(image).hex;
}

/** The poster through the CORS proxy, so that its pixels can be read. */
export const proxiedPoster = (poster) => (poster ? CORS_PROXY_URL + String(poster).replace('https://', '') : undefined);
