// User settings read by more than one feature (the settings page edits them; localStorage holds them).
const DEFAULT_SKIP_SECONDS = 80;

/** localStorage keys of the settings page's settings. */
export const SKIP_TIME_KEY = 'skipTime';
export const ALT_CONNECTION_KEY = 'player_alt_conn';
export const FAVOURITE_TRANSLATION_KEY = 'fav_trans';

/** The alternate connection is on while "player_alt_conn" holds more than one character ("true"). */
export const isAltConnectionOn = () => (localStorage.getItem(ALT_CONNECTION_KEY) ?? '').length > 1;

/** The manual skip length in seconds: "skipTime" when it lies in 10..300, otherwise 80. */
export function getSkipTime() {
  const seconds = Number(localStorage.getItem(SKIP_TIME_KEY) ?? 0);
  if (!Number.isFinite(seconds) || seconds > 300 || seconds < 10) return DEFAULT_SKIP_SECONDS;
  return seconds;
}
