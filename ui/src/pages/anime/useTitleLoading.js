import { useDispatch, useSelector } from 'react-redux';
import { isAborted, logFailure } from '../../api/apiError.js';
import { isConnectionFailure } from '../../api/connection.js';
import { fetchEpisodes, fetchTitle } from '../../api/title.js';
import { useRequest } from '../../api/useRequest.js';
import { cacheTitle, getCachedTitle } from '../../persist/caches.js';
import { setCurrentAnime } from '../../store/commonSlice.js';
import { selectCurrentAnime, selectPageProps } from '../../store/selectors.js';

/**
 * Loads the title named by the page parameters into the store's currentAnime:
 * the cached record first, then the service's. Nothing is loaded when the store
 * already holds that title (a title link to the title on screen). New parameters
 * (another title link) abort the load of the previous ones.
 * Returns `{ unreachable }`: true while the title could not be fetched for lack of a
 * connection and no cached record stands in (it is asked again when the service is back).
 */
export function useTitleLoading() {
  const dispatch = useDispatch();
  const pageProps = useSelector(selectPageProps);
  const currentAnime = useSelector(selectCurrentAnime);
  const { unreachable } = useRequest(pageProps, async (signal) => {
    if (pageProps?.id === undefined || pageProps?.id === null) return;
    const id = Number(pageProps.id);
    if (currentAnime && Number(currentAnime.id) === id) return;

    const cached = await getCachedTitle(id);
    if (signal.aborted) return;
    if (cached) dispatch(setCurrentAnime(cached));
    try {
      const fresh = await fetchTitle(id, { signal });
      if (fresh) {
        dispatch(setCurrentAnime(fresh));
        cacheTitle(fresh);
      }
    } catch (error) {
      if (!isAborted(error)) console.error(`Title ${id} failed to load:`, error);
      if (!cached && isConnectionFailure(error)) throw error;
    }
  });
  return { unreachable };
}

/**
 * The episode list of the current title, asked again each time the record changes
 * (also from the cached record to the fresh one). A failure keeps the list shown before;
 * `unreachable` tells that the last request found no connection (it is asked again once
 * the service is back).
 */
export function useEpisodes(currentAnime) {
  const {
    data: episodes = [],
    busy: loading,
    unreachable,
  } = useRequest(
    currentAnime,
    (signal, anime) => fetchEpisodes(Number(anime.id), { signal }).catch(logFailure('Episodes failed to load:')),
    { keepData: true },
  );
  return { episodes, loading, unreachable };
}
