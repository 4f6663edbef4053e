import { logFailure } from '../../api/apiError.js';
import { fetchLibraryTitles } from '../../api/library.js';
import { useRequest } from '../../api/useRequest.js';
import { TitleCard } from '../../components/TitleCard/TitleCard.jsx';
import { ConnectionMessage } from '../../shell/ConnectionMessage/ConnectionMessage.jsx';
import { Loader } from '../../shell/Loader/Loader.jsx';

const NO_TITLES = [];

/**
 * Page "my": the titles the user watched most recently, as the service keeps them.
 * A history that could not be fetched for lack of a connection is said so, never shown empty.
 */
export function LibraryPage() {
  const {
    data: titles = NO_TITLES,
    busy: loading,
    unreachable,
  } = useRequest('library', (signal) => fetchLibraryTitles({ signal }).catch(logFailure('Library failed to load:')));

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
      {unreachable ? (
        <ConnectionMessage />
      ) : (
        <div className="index-block-content">
          {titles.map((anime) => (
            <TitleCard key={anime.id} anime={anime} />
          ))}
        </div>
      )}
    </div>
  );
}
