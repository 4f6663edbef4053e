import { logFailure } from '../../api/apiError.js';
import { fetchLibraryTitles } from '../../api/library.js';
import { useRequest } from '../../api/useRequest.js';
import { TitleCard } from '../../components/TitleCard/TitleCard.jsx';
import { Loader } from '../../shell/Loader/Loader.jsx';

const NO_TITLES = [];

/** Page "my": the titles the user watched most recently, as the service keeps them. */
export function LibraryPage() {
  const { data: titles = NO_TITLES, busy: loading } = useRequest('library', (signal) =>
    fetchLibraryTitles({ signal }).catch(logFailure('Library failed to load:')),
  );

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
          <TitleCard key={anime.id} anime={anime} />
        ))}
      </div>
    </div>
  );
}
