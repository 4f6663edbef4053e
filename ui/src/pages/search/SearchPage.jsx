import { useRef, useState } from 'react';
import { searchTitles } from '../../api/search.js';
import { TitleCard } from '../../components/TitleCard/TitleCard.jsx';
import { cacheTitles } from '../../persist/caches.js';
import { getRecentSearches } from '../../shared/recentSearches.js';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { RecentList } from './RecentList.jsx';
import './searchPage.css';

export const SEARCH_DELAY_MS = 1500;

/** Page "search": titles by name after a pause in typing; the recent titles while the field is empty. */
export function SearchPage() {
  const [text, setText] = useState('');
  const [results, setResults] = useState([]);
  const [busy, setBusy] = useState(false);
  const [recent, setRecent] = useState(getRecentSearches);
  const timer = useRef(undefined);
  const latestText = useRef('');

  // The search reads the field as it is when the pause ends. A search still pending
  // when the page is left is not cancelled: its records still reach the title cache.
  const search = async () => {
    const keyword = latestText.current;
    if (keyword === '') {
      setBusy(false);
      return;
    }
    try {
      const data = await searchTitles(keyword);
      setBusy(false);
      setResults(data);
      cacheTitles(data).catch((error) => console.error(error));
    } catch (error) {
      console.error('Search failed:', error);
      setBusy(false);
    }
  };

  const onChange = (event) => {
    const value = event.target.value;
    latestText.current = value;
    setText(value);
    clearTimeout(timer.current);
    setBusy(true);
    timer.current = setTimeout(search, SEARCH_DELAY_MS);
  };

  return (
    <div className="index-block page-search">
      <input className="search_input" type="text" value={text} onChange={onChange} autoFocus />
      <div className="index-page-block-title search-page-block-title">
        {text === '' ? 'Начните писать' : `Поиск "${text}":`}
        {busy && (
          <div className="search_loader">
            <Loader size={28} />
          </div>
        )}
      </div>
      {text !== '' ? (
        <div className="index-block-content">
          {results.map((anime) => (
            <TitleCard key={anime.id} anime={anime} />
          ))}
        </div>
      ) : (
        <RecentList entries={recent} setEntries={setRecent} />
      )}
    </div>
  );
}
