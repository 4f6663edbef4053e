import { useState } from 'react';
import { fetchEpisodes, fetchTitle } from '../../api/title.js';
import { useOnChange } from '../../components/hooks/useOnChange.js';
import { cacheTitle, getCachedTitle } from '../../persist/caches.js';
import { setCurrentAnime } from '../../store/commonSlice.js';

/**
 * Loads the title named by the page parameters into the store's currentAnime:
 * the cached record first, then the service's. Nothing is loaded when the store
 * already holds that title (a title link to the title on screen).
 */
export function useTitleLoading(pageProps, currentAnime, dispatch) {
  useOnChange(pageProps, async () => {
    if (pageProps?.id === undefined || pageProps?.id === null) return;
    const id = Number(pageProps.id);
    if (currentAnime && Number(currentAnime.id) === id) return;

    const cached = await getCachedTitle(id);
    if (cached) dispatch(setCurrentAnime(cached));
    try {
      const fresh = await fetchTitle(id);
      if (fresh) {
        dispatch(setCurrentAnime(fresh));
        cacheTitle(fresh);
      }
    } catch (error) {
      console.error(`Title ${id} failed to load:`, error);
    }
  });
}

/** The episode list of the current title, asked again each time the record changes. */
export function useEpisodes(currentAnime) {
  const [episodes, setEpisodes] = useState([]);
  const [loading, setLoading] = useState(false);
  useOnChange(currentAnime, () => {
    if (!currentAnime) return;
    setLoading(true);
    fetchEpisodes(Number(currentAnime.id))
      .then(setEpisodes)
      .catch((error) => console.error('Episodes failed to load:', error))
      .finally(() => setLoading(false));
  });
  return { episodes, loading };
}
