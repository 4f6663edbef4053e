// What the player page plays is named by a key: [title id, episode number, translation title].
// Every piece of server data the page holds for an episode (its source list, its skip list)
// and the stream on the element carry the key they belong to.
import { useMemo } from 'react';
import { useSelector } from 'react-redux';
import { sameKey } from '../../api/useRequest.js';
import { selectCurrentAnime, selectCurrentEpisode, selectCurrentTranslation } from '../../store/selectors.js';

export { sameKey };

/**
 * The key of a title, episode and translation, numbers as numbers; null without one of
 * them or when the episode is another title's (between opening a new title and its
 * episode list arriving).
 */
export function streamKeyOf(anime, episode, translation) {
  if (!anime || !episode || !translation) return null;
  if (Number(episode.anime_id) !== Number(anime.id)) return null;
  return [Number(anime.id), Number(episode.number), translation.title];
}

/**
 * The key of the store's current title, episode and translation, the same array while
 * they stay; null until `ready` (the page's entry step is done).
 */
export function useStreamKey(ready) {
  const key = streamKeyOf(useSelector(selectCurrentAnime), useSelector(selectCurrentEpisode), useSelector(selectCurrentTranslation));
  const [titleId, episodeNumber, translationTitle] = key ?? [];
  const known = ready && key !== null;
  return useMemo(() => (known ? [titleId, episodeNumber, translationTitle] : null), [known, titleId, episodeNumber, translationTitle]);
}
