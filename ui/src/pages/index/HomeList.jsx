import { useState } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { apiClient } from '../../api/apiClient.js';
import { TitleCard } from '../../components/TitleCard/TitleCard.jsx';
import { useOnChange } from '../../components/hooks/useOnChange.js';
import { cacheTitles } from '../../persist/caches.js';
import { loadJson, saveJson } from '../../persist/jsonFiles.js';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { addHomeBlock } from '../../store/commonSlice.js';
import { selectHomePageLists } from '../../store/selectors.js';

const NO_TITLES = [];

/** Shows the cached records first, then the answer of the request (which also refreshes the cache). */
async function loadList({ heading, cacheFile, path }, dispatch, setBusy) {
  try {
    const cached = await loadJson(cacheFile);
    if (Array.isArray(cached)) dispatch(addHomeBlock({ title: heading, animes: cached }));
    else console.error(`${cacheFile} holds no list; ignored`);
  } catch {
    // no cache yet: the list starts empty (loadJson has logged why)
  }
  setBusy(true);
  try {
    const { data } = await apiClient.get(path);
    if (!Array.isArray(data)) throw new TypeError(`${path} answered no list`);
    dispatch(addHomeBlock({ title: heading, animes: data }));
    saveJson(cacheFile, data);
    cacheTitles(data).catch((error) => console.error(error));
    setBusy(false);
  } catch (error) {
    // The cached cards and the spinner stay.
    console.error(`Home list "${heading}" failed:`, error);
  }
}

export function HomeList({ number, heading, cacheFile, path, columnsCount }) {
  const dispatch = useDispatch();
  const [busy, setBusy] = useState(false);
  const animes = useSelector(selectHomePageLists).find((block) => block.title === heading)?.animes ?? NO_TITLES;

  useOnChange(number, () => loadList({ heading, cacheFile, path }, dispatch, setBusy));

  return (
    <>
      <div className="index-page-block-title wl">
        {heading}
        {busy && <Loader />}
      </div>
      <div className="index-block-content">
        {animes.slice(0, columnsCount * 2).map((anime) => (
          <TitleCard key={anime.id} anime={anime} dispatch={dispatch} />
        ))}
      </div>
    </>
  );
}
