import { useDispatch } from 'react-redux';
import { logFailure } from '../../api/apiError.js';
import { fetchHomeList } from '../../api/catalogue.js';
import { useRequest } from '../../api/useRequest.js';
import { cacheTitles } from '../../persist/caches.js';
import { loadJson, saveJson } from '../../persist/jsonFiles.js';
import { isTitleRecord } from '../../persist/recordShapes.js';
import { addHomeBlock } from '../../store/commonSlice.js';

/**
 * Loads one home list into the store: the records of its cache file first, then the
 * service's answer, which also refreshes the cache file and the title cache. The request
 * is sent once the cache has been read. Returns `{ busy, unreachable }`: busy (the list's
 * spinner) while the request runs, and for good once it has been refused (the cached cards
 * stay); unreachable instead when it failed for lack of a connection, until the service is
 * back and the list is asked again.
 */
export function useHomeList({ number, heading, cacheFile }) {
  const dispatch = useDispatch();
  const show = (animes) => dispatch(addHomeBlock({ title: heading, animes }));

  const cache = useRequest(number, async (signal) => {
    let cached;
    try {
      cached = await loadJson(cacheFile);
    } catch {
      return; // no cache yet: the list starts empty (loadJson has logged why)
    }
    if (signal.aborted) return;
    if (!Array.isArray(cached)) return console.error(`${cacheFile} holds no list; ignored`);
    const usable = cached.filter(isTitleRecord);
    if (usable.length !== cached.length) console.error(`${cacheFile}: ${cached.length - usable.length} malformed title(s) left out`);
    show(usable);
  });

  const fresh = useRequest(cache.busy ? null : number, async (signal) => {
    const titles = await fetchHomeList(number, { signal }).catch(logFailure(`Home list "${heading}" failed:`));
    show(titles);
    saveJson(cacheFile, titles);
    cacheTitles(titles).catch((error) => console.error(error));
  });

  return { busy: fresh.busy || (fresh.error !== undefined && !fresh.unreachable), unreachable: fresh.unreachable };
}
