import { episodeTranslations } from '../sources/translations.js';

/**
 * The episode after the current one in the current translation: number + 1 and listing
 * a translation of the same title. Undefined when there is none, even when later
 * episodes exist in other translations.
 */
export function findNextEpisode(episodes, episode, translation) {
  if (!Array.isArray(episodes) || !episode || !translation) return undefined;
  const number = Number(episode.number) + 1;
  return episodes.find(
    (candidate) => Number(candidate.number) === number && episodeTranslations(candidate).some((t) => t.title === translation.title),
  );
}
