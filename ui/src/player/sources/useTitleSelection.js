import { useSelector } from 'react-redux';
import { selectCurrentAnime, selectCurrentEpisode, selectCurrentEpisodes, selectCurrentTranslation } from '../../store/selectors.js';
import { episodesBelongTo } from './episodeEntry.js';

const NONE = Object.freeze([]);

/**
 * The store's title with its episode list, current episode and translation, as the player
 * offers them: the list and the episode only while they are this title's. (Opening a new
 * title, the store still holds the previous title's until the new list arrives.)
 */
export function useTitleSelection() {
  const anime = useSelector(selectCurrentAnime);
  const episodes = useSelector(selectCurrentEpisodes);
  const episode = useSelector(selectCurrentEpisode);
  const translation = useSelector(selectCurrentTranslation);
  const ownEpisode = anime != null && episode != null && Number(episode.anime_id) === Number(anime.id);
  return {
    anime,
    episodes: anime != null && episodesBelongTo(episodes, anime.id) ? episodes : NONE,
    episode: ownEpisode ? episode : undefined,
    translation: ownEpisode ? translation : undefined,
  };
}
