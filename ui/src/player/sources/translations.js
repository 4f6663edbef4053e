import { setPersistentItem } from '../../persist/localStorageMirror.js';
import { chosenTranslationKey, FAVOURITE_TRANSLATION_KEY } from '../../shared/userSettings.js';

// Studios listed before all others; membership counts, they have no rank among themselves.
const PREFERRED_STUDIOS = new Set(['AniLibria.TV', 'Studio Band', 'ТО Дубляжная', 'AniDUB']);

/** The translation records of an episode, in the episode's order. */
export const episodeTranslations = (episode) =>
  (Array.isArray(episode?.translations) ? episode.translations : []).map((entry) => entry?.translation).filter(Boolean);

/**
 * Translations in the order the player lists them: the preferred studios first, in the
 * reverse of the order given, then all others in the order given.
 */
export function sortTranslations(translations) {
  const preferred = translations.filter((t) => PREFERRED_STUDIOS.has(t.title));
  const others = translations.filter((t) => !PREFERRED_STUDIOS.has(t.title));
  return [...preferred.reverse(), ...others];
}

/** The translation last picked by hand for the title, else the user's favourite, else empty text. */
export function favouriteTranslation(titleId) {
  try {
    return localStorage.getItem(chosenTranslationKey(titleId)) || localStorage.getItem(FAVOURITE_TRANSLATION_KEY) || '';
  } catch {
    return '';
  }
}

/** Remembers a translation picked by hand, so that it becomes this title's default. */
export function rememberTranslation(titleId, title) {
  setPersistentItem(chosenTranslationKey(titleId), title);
}

/**
 * The translation the player starts an episode with: the favourite (exact spelling) when the
 * episode has it, else the first in the player's order; undefined for an episode without any.
 */
export function defaultTranslation(episode) {
  const ordered = sortTranslations(episodeTranslations(episode));
  const favourite = favouriteTranslation(episode?.anime_id);
  return (favourite !== '' && ordered.find((t) => t.title === favourite)) || ordered[0];
}
