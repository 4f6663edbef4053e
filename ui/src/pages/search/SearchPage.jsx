import { useRef, useState } from 'react';
import { isConnectionFailure, serviceConnection } from '../../api/connection.js';
import { searchTitles } from '../../api/search.js';
import { useReloadWhenBack } from '../../api/useRequest.js';
import { TitleCard } from '../../components/TitleCard/TitleCard.jsx';
import { cacheTitles } from '../../persist/caches.js';
import { getRecentSearches } from '../../shared/recentSearches.js';
import { ConnectionMessage } from '../../shell/ConnectionMessage/ConnectionMessage.jsx';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { RecentList } from './RecentList.jsx';
import './searchPage.css';

export const SEARCH_DELAY_MS = 1500;

/**
 * Page "search": titles by name after a pause in typing; the recent titles while the field
 * is empty. A search that could not reach the service says so instead of showing no results,
 * and is made again when the service is back.
 */
export function SearchPage() {
  const [text, setText] = useState('');
  const [results, setResults] = useState([]);
  const [busy, setBusy] = useState(false);
  const [recent, setRecent] = useState(getRecentSearches);
  // The connection watch's epoch when the last search failed for lack of a connection.
  const [failedAt, setFailedAt] = useState(undefined);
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
      setFailedAt(undefined);
      setResults(data);
      cacheTitles(data).catch((error) => console.error(error));
    } catch (error) {
      console.error('Search failed:', error);
      setBusy(false);
      if (isConnectionFailure(error)) setFailedAt(serviceConnection.epoch);
    }
  };

  // Once the service is back, the search that could not reach it is made again.
  useReloadWhenBack(failedAt, () => {
    setFailedAt(undefined);
    setBusy(true);
    search();
  });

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
      <input className="search_input" type="text" aria-label="Поиск аниме" value={text} onChange={onChange} autoFocus />
      <div className="index-page-block-title search-page-block-title">
        {text === '' ? 'Начните писать' : `Поиск "${text}":`}
        {busy && (
          <div className="search_loader">
            <Loader size={28} />
          </div>
        )}
      </div>
      {text !== '' && failedAt !== undefined && <ConnectionMessage />}
      {text !== '' && failedAt === undefined && (
        <div className="index-block-content">
          {results.map((anime) => (
            <TitleCard key={anime.id} anime={anime} />
          ))}
        </div>
      )}
      {text === '' && <RecentList entries={recent} setEntries={setRecent} />}
    </div>
  );
}
