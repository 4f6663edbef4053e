import { useEffect } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { fetchSkips } from '../../api/skips.js';
import { useRequest } from '../../api/useRequest.js';
import { setSkips } from '../../store/commonSlice.js';
import { selectSkips } from '../../store/selectors.js';
import { SKIP_CATEGORY_KEY } from '../../shared/userSettings.js';
import { usableSkips } from './skipRules.js';

const NONE = [];

/**
 * Keeps the store's `skips` to the intervals of what plays: for each `key` ([title id,
 * episode number, translation title], null while nothing plays) it asks for the episode's
 * intervals and stores those of the key's translation that the "skips_category" setting
 * allows, in the answer's order. A failed request empties the list, so the intervals of
 * the previous episode or translation are never used for this one. An answer for a key
 * that is no longer current is dropped.
 *
 * Returns the store's list (an empty list when there is none).
 */
export function useSkipList(key) {
  const dispatch = useDispatch();
  const { data: answer, error } = useRequest(key, (signal, [titleId, episodeNumber]) =>
    fetchSkips(titleId, episodeNumber, { signal }),
  );
  const translationTitle = key?.[2];

  useEffect(() => {
    if (answer) dispatch(setSkips(usableSkips(answer, translationTitle, localStorage.getItem(SKIP_CATEGORY_KEY))));
  }, [answer, translationTitle, dispatch]);

  useEffect(() => {
    if (!error) return;
    console.error('Skips failed to load:', error);
    dispatch(setSkips([]));
  }, [error, dispatch]);

  return useSelector(selectSkips) ?? NONE;
}
