import { useEffect } from 'react';
import { fetchSkips } from '../../api/skips.js';
import { useRequest } from '../../api/useRequest.js';
import { SKIP_CATEGORY_KEY } from '../../shared/userSettings.js';
import { playerActions } from '../state/playerState.js';
import { usableSkips } from './skipRules.js';

/**
 * Asks for the intervals of `key` ([title id, episode number, translation title], null
 * while nothing plays) and hands those of the key's translation that the "skips_category"
 * setting allows, in the answer's order, to the player's state with the key they belong
 * to. Until they are there the key has none, so the intervals of the previous episode or
 * translation are never drawn or offered for this one; a failed request leaves it none
 * (and is asked again when the service is back). An answer for a key that is no longer
 * current is dropped.
 */
export function useSkipList(store, key) {
  const { data: answer, error } = useRequest(key, (signal, [titleId, episodeNumber]) => fetchSkips(titleId, episodeNumber, { signal }));

  useEffect(() => {
    if (answer) store.dispatch(playerActions.skipsArrived(key, usableSkips(answer, key[2], localStorage.getItem(SKIP_CATEGORY_KEY))));
  }, [store, key, answer]);

  useEffect(() => {
    if (!error) return;
    console.error('Skips failed to load:', error);
    store.dispatch(playerActions.skipsArrived(key, []));
  }, [store, key, error]);
}
