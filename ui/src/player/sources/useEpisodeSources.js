import { useEffect, useRef } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { useRequest } from '../../api/useRequest.js';
import { setCurrentQualities, setCurrentQuality, setPlayerMessage } from '../../store/commonSlice.js';
import {
  selectCurrentAnime,
  selectCurrentEpisode,
  selectCurrentQuality,
  selectCurrentTranslation,
  selectPageProps,
} from '../../store/selectors.js';
import { MESSAGES } from '../alerts/messages.js';
import { showInPresence } from '../presence/presenceTexts.js';
import { savedForTitle } from './episodeEntry.js';
import { getSources } from './getSources.js';

/**
 * What the player plays: [title id, episode number, translation title], or null while
 * there is nothing to play: before the entry step is done, without a title, episode or
 * translation, or while the current episode is another title's (the moment between
 * opening a new title and its episode list arriving).
 */
export function useStreamKey(entryDone) {
  const anime = useSelector(selectCurrentAnime);
  const episode = useSelector(selectCurrentEpisode);
  const translation = useSelector(selectCurrentTranslation);
  if (!entryDone || !anime || !episode || !translation) return null;
  if (Number(episode.anime_id) !== Number(anime.id)) return null;
  return [anime.id, episode.number, translation.title];
}

/**
 * Looks up the sources of the current episode and translation and plays the first,
 * and plays every quality picked later. Only the list of the current key is applied:
 * an answer for a title, episode or translation that is no longer current is dropped.
 */
export function useEpisodeSources(key, { seek, loadStream, cancelPendingLoad }) {
  const dispatch = useDispatch();
  const anime = useSelector(selectCurrentAnime);
  const episode = useSelector(selectCurrentEpisode);
  const translation = useSelector(selectCurrentTranslation);
  const quality = useSelector(selectCurrentQuality);
  const watchSave = useSelector(selectPageProps)?.watch_save;
  const [titleId, episodeNumber, translationTitle] = key ?? [];
  const active = key !== null;

  const keyRef = useRef(key);
  const loadedQuality = useRef(quality); // the option whose stream was loaded last (at opening: none is reloaded)
  const appliedList = useRef(undefined);

  useEffect(() => {
    keyRef.current = active ? [titleId, episodeNumber, translationTitle] : null;
    if (!active) return;
    cancelPendingLoad();
    dispatch(setPlayerMessage(MESSAGES.loading));
    seek(0);
  }, [active, titleId, episodeNumber, translationTitle, dispatch, seek, cancelPendingLoad]);

  const { data: list, error } = useRequest(key, (signal, [id, number, title]) =>
    getSources(id, number, title, undefined, { signal }),
  );

  useEffect(() => {
    if (error) console.error('Source lookup failed:', error);
  }, [error]);

  useEffect(() => {
    if (!list || appliedList.current === list) return;
    appliedList.current = list;
    const first = list[0];
    const listKey = [titleId, episodeNumber, translationTitle];
    dispatch(setCurrentQualities(list));
    loadedQuality.current = first;
    dispatch(setCurrentQuality(first));
    const resumeAt =
      savedForTitle(watchSave, titleId) && Number(watchSave.episode) === Number(episodeNumber) ? Number(watchSave.time) : undefined;
    loadStream(first?.src, listKey).then((loaded) => {
      if (loaded && resumeAt !== undefined) seek(resumeAt);
    });
    showInPresence(anime, episode, translation);
  }, [list, titleId, episodeNumber, translationTitle, watchSave, anime, episode, translation, dispatch, loadStream, seek]);

  // A quality picked in the menu; the first option of a list was loaded with its list.
  useEffect(() => {
    if (quality === loadedQuality.current) return;
    loadedQuality.current = quality;
    if (quality) loadStream(quality.src, keyRef.current);
  }, [quality, loadStream]);
}
