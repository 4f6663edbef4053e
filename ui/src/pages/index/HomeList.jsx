import { useState } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { fetchHomeList } from '../../api/catalogue.js';
import { TitleCard } from '../../components/TitleCard/TitleCard.jsx';
import { useOnChange } from '../../components/hooks/useOnChange.js';
import { cacheTitles } from '../../persist/caches.js';
import { loadJson, saveJson } from '../../persist/jsonFiles.js';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { addHomeBlock } from '../../store/commonSlice.js';
import { selectHomePageLists } from '../../store/selectors.js';

const NO_TITLES = [];

/** Shows the cached records first, then the answer of the request (which also refreshes the cache). */
async function loadList({ number, heading, cacheFile }, dispatch, setBusy) {
  try {
    const cached = await loadJson(cacheFile);
    if (Array.isArray(cached)) dispatch(addHomeBlock({ title: heading, animes: cached }));
    else console.error(`${cacheFile} holds no list; ignored`);
  } catch {
    // no cache yet: the list starts empty (loadJson has logged why)
  }
  setBusy(true);
  try {
    const data = await fetchHomeList(number);
    dispatch(addHomeBlock({ title: heading, animes: data }));
    saveJson(cacheFile, data);
    cacheTitles(data).catch((error) => console.error(error));
    setBusy(false);
  } catch (error) {
    // The cached cards and the spinner stay.
    console.error(`Home list "${heading}" failed:`, error);
  }
}

export function HomeList({ number, heading, cacheFile, columnsCount }) {
  const dispatch = useDispatch();
  const [busy, setBusy] = useState(false);
  const animes = useSelector(selectHomePageLists).find((block) => block.title === heading)?.animes ?? NO_TITLES;

  useOnChange(number, () => loadList({ number, heading, cacheFile }, dispatch, setBusy));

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
