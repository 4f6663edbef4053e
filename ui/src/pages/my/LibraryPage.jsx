import { useState } from 'react';
import { useDispatch } from 'react-redux';
import { fetchLibraryTitles } from '../../api/library.js';
import { TitleCard } from '../../components/TitleCard/TitleCard.jsx';
import { useOnChange } from '../../components/hooks/useOnChange.js';
import { Loader } from '../../shell/Loader/Loader.jsx';

/** Page "my": the titles the user watched most recently, as the service keeps them. */
export function LibraryPage() {
  const dispatch = useDispatch();
  const [titles, setTitles] = useState([]);
  const [loading, setLoading] = useState(false);

  useOnChange('mounted', async () => {
    setLoading(true);
    try {
      setTitles(await fetchLibraryTitles());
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
