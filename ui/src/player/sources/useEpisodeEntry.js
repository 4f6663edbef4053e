import { useEffect, useState } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { isAborted } from '../../api/apiError.js';
import { fetchEpisodes } from '../../api/title.js';
import { useRequest } from '../../api/useRequest.js';
import { setCurrentEpisode, setCurrentEpisodes, setCurrentTranslation } from '../../store/commonSlice.js';
import { selectCurrentAnime, selectCurrentEpisodes, selectPageProps } from '../../store/selectors.js';
import { episodesBelongTo, savedEpisode, savedForTitle } from './episodeEntry.js';
import { defaultTranslation } from './translations.js';

/**
 * The entry step, once per visit: makes current the episode to play (and its default
 * translation). When the store holds another title's episodes, the list is fetched
 * first and its first episode (or the one `watch_save` names) is played; when the
 * store's list is this title's, only `watch_save` may change the episode.
 *
 * Returns whether the step is done. Until then no sources load, so nothing is looked
 * up for the episode and translation that were current before the page opened.
 */
export function useEpisodeEntry() {
  const dispatch = useDispatch();
  const anime = useSelector(selectCurrentAnime);
  const episodes = useSelector(selectCurrentEpisodes);
  const watchSave = useSelector(selectPageProps)?.watch_save;
  // What the page found when it opened; the step never runs again.
  const [opening] = useState(() => ({
    titleId: anime?.id,
    episodes,
    watchSave,
    fetch: anime != null && !episodesBelongTo(episodes, anime.id),
  }));
  const [done, setDone] = useState(false);

  const { data: fetched, error } = useRequest(opening.fetch ? opening.titleId : null, (signal, titleId) =>
    fetchEpisodes(titleId, { signal }),
  );

  useEffect(() => {
    const { titleId, watchSave: save } = opening;
    const choose = (episode) => {
      dispatch(setCurrentEpisode(episode));
      dispatch(setCurrentTranslation(defaultTranslation(episode)));
    };

    if (titleId == null) {
      setDone(true);
    } else if (!opening.fetch) {
      const named = savedForTitle(save, titleId) ? savedEpisode(opening.episodes, save, titleId) : undefined;
      if (named) choose(named);
      setDone(true);
    } else if (fetched) {
      dispatch(setCurrentEpisodes(fetched));
      const episode = savedForTitle(save, titleId) ? savedEpisode(fetched, save, titleId) : fetched[0];
      if (episode) choose(episode);
      setDone(true);
    } else if (error) {
      if (!isAborted(error)) console.error('Episodes failed to load:', error);
      setDone(true);
    }
  }, [opening, fetched, error, dispatch]);

  return done;
}
