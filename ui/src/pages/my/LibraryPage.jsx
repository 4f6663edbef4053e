import { useState } from 'react';
import { useDispatch } from 'react-redux';
import { apiClient } from '../../api/apiClient.js';
import { TitleCard } from '../../components/TitleCard/TitleCard.jsx';
import { useOnChange } from '../../components/hooks/useOnChange.js';
import { Loader } from '../../shell/Loader/Loader.jsx';

export const LIBRARY_SIZE = 15;

/** Page "my": the titles the user watched most recently, as the service keeps them. */
export function LibraryPage() {
  const dispatch = useDispatch();
  const [titles, setTitles] = useState([]);
  const [loading, setLoading] = useState(false);

  useOnChange('mounted', async () => {
    setLoading(true);
    try {
      const { data: ids } = await apiClient.get('episodes/saves/recently');
      if (!Array.isArray(ids)) throw new TypeError('the watch history is no list');
      const { data } = await apiClient.get(`anime/ids?ids=${ids.slice(0, LIBRARY_SIZE).join(',')}`);
      if (!Array.isArray(data)) throw new TypeError('anime/ids answered no list');
      setTitles(data);
    } catch (error) {
      console.error('Library failed to load:', error);
    } finally {
      setLoading(false);
    }
  });

  return (
    <div className="index-block page-my">
      <div className="index-page-block-title search-page-block-title" style={{ marginTop: 0 }}>
        Недавно смотрели
        {loading && (
          <div className="search_loader">
            <Loader size={28} />
          </div>
        )}
      </div>
      <div className="index-block-content">
        {titles.map((anime) => (
          <TitleCard key={anime.id} anime={anime} dispatch={dispatch} />
        ))}
      </div>
    </div>
  );
}
