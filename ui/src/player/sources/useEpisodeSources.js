import { useEffect, useMemo } from 'react';
import { useSelector } from 'react-redux';
import { useRequest } from '../../api/useRequest.js';
import { selectPageProps } from '../../store/selectors.js';
import { playerActions } from '../state/playerState.js';
import { usePlayerState } from '../state/playerStore.js';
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
 * dropped. A failure of the lookup as a whole is written to the console. A new lookup
 * number of the state asks again for the same key.
 */
export function useEpisodeSources(store, key) {
  const watchSave = useSelector(selectPageProps)?.watch_save;
  const lookup = usePlayerState((state) => state.lookup);
  const requestKey = useMemo(() => (key === null ? null : [...key, lookup]), [key, lookup]);
  const { data: list, error } = useRequest(requestKey, (signal, [id, number, title]) => getSources(id, number, title, undefined, { signal }));

  useEffect(() => {
    if (!error) return;
    console.error('Source lookup failed:', error);
    store.dispatch(playerActions.sourcesFailed(key));
  }, [store, key, error]);

  // `list` is this render's key's own answer (useRequest gives no other key's); the state
  // takes each list once.
  useEffect(() => {
    if (list) store.dispatch(playerActions.sourcesArrived(key, list, resumeTime(watchSave, key)));
  }, [store, key, list, watchSave]);
}
