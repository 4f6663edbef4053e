// The user's settings: the localStorage key of each and how it reads, in one place for the
// settings page that edits them and the player parts that use them. Writes go through
// setPersistentItem, which mirrors the local storage to the host's file.
import { setPersistentItem } from '../persist/localStorageMirror.js';

export const SKIP_TIME_KEY = 'skipTime';
export const SKIP_CATEGORY_KEY = 'skips_category';
export const SKIP_HISTORY_KEY = 'skip_module_last_actions';
export const ALT_CONNECTION_KEY = 'player_alt_conn';
export const FAVOURITE_TRANSLATION_KEY = 'fav_trans';
export const PRESENCE_DISABLED_KEY = 'discord_rich_presence_disabled';
export const VOLUME_KEY = 'volume';
export const AUTOPLAY_NEXT_KEY = 'player_autoplay_next';
/** The translation last chosen by hand for a title (the id written in decimal). */
export const chosenTranslationKey = (titleId) => `translation_${titleId}`;

const DEFAULT_SKIP_SECONDS = 80;
export const DEFAULT_VOLUME = 75;

const stored = (key) => localStorage.getItem(key) ?? '';

/** The alternate connection is on while "player_alt_conn" holds more than one character ("true"). */
export const isAltConnectionOn = () => stored(ALT_CONNECTION_KEY).length > 1;

/** Presence is off while its key holds more than one character: the settings page stores "true" or empty text. */
export const isRichPresenceDisabled = () => stored(PRESENCE_DISABLED_KEY).length > 1;

/** Playing the next episode at the end of one is on while its key holds more than one character ("true"); off by default. */
export const isAutoplayNextOn = () => stored(AUTOPLAY_NEXT_KEY).length > 1;

/** The manual skip length in seconds: "skipTime" when it lies in 10..300, otherwise 80. */
export function getSkipTime() {
  const seconds = Number(localStorage.getItem(SKIP_TIME_KEY) ?? 0);
  if (!Number.isFinite(seconds) || seconds > 300 || seconds < 10) return DEFAULT_SKIP_SECONDS;
  return seconds;
}

/**
 * A stored skip category as the player reads it: absent or at most one character means
 * "verified"; "none" and "verified" stand for themselves; anything else means all.
 */
export function skipCategory(value) {
  if (value === null || value === undefined || value.length <= 1) return 'verified';
  return value === 'none' || value === 'verified' ? value : 'all';
}

/** The stored skip category: "none", "verified" or "all". */
export const storedSkipCategory = () => skipCategory(localStorage.getItem(SKIP_CATEGORY_KEY));

/** The stored volume, 0 to 100; 75 when none is stored. */
export function storedVolume() {
  const text = localStorage.getItem(VOLUME_KEY);
  const value = Number(text);
  return text === null || text === '' || !Number.isFinite(value) ? DEFAULT_VOLUME : value;
}

/** Stores the volume as decimal text; fractions stay. */
export const storeVolume = (volume) => setPersistentItem(VOLUME_KEY, String(volume));
