import { useEffect } from 'react';
import { useSelector } from 'react-redux';
import { useRequest } from '../../api/useRequest.js';
import { selectPageProps } from '../../store/selectors.js';
import { playerActions } from '../state/playerState.js';
import { savedForTitle } from './episodeEntry.js';
import { getSources } from './getSources.js';

/** The saved position to start the key's episode at: `watch_save`'s time when it names this title and episode. */
function resumeTime(watchSave, [titleId, episodeNumber]) {
  if (!savedForTitle(watchSave, titleId) || Number(watchSave.episode) !== Number(episodeNumber)) return undefined;
  return Number(watchSave.time);
}

/**
 * Looks up the sources of `key` ([title id, episode number, translation title], null while
 * nothing plays) and hands the list to the player's state with the key it belongs to; the
 * state chooses the option to play. A lookup for a key that is no longer current is
 * dropped. A failure of the lookup as a whole is written to the console.
 */
export function useEpisodeSources(store, key) {
  const watchSave = useSelector(selectPageProps)?.watch_save;
  const { data: list, error } = useRequest(key, (signal, [id, number, title]) => getSources(id, number, title, undefined, { signal }));

  useEffect(() => {
    if (error) console.error('Source lookup failed:', error);
  }, [error]);

  // `list` is this render's key's own answer (useRequest gives no other key's); the state
  // takes each list once.
  useEffect(() => {
    if (list) store.dispatch(playerActions.sourcesArrived(key, list, resumeTime(watchSave, key)));
  }, [store, key, list, watchSave]);
}
