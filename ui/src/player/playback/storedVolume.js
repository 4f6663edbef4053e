import { setPersistentItem } from '../../persist/localStorageMirror.js';

const VOLUME_KEY = 'volume';
export const DEFAULT_VOLUME = 75;

/** The stored volume, 0 to 100; 75 when none is stored. */
export function storedVolume() {
  const text = localStorage.getItem(VOLUME_KEY);
  const value = Number(text);
  return text === null || text === '' || !Number.isFinite(value) ? DEFAULT_VOLUME : value;
}

/** Stores the volume as decimal text; fractions stay. */
export const storeVolume = (volume) => setPersistentItem(VOLUME_KEY, String(volume));
