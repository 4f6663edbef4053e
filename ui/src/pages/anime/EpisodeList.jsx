import { useDispatch } from 'react-redux';
import { setPage, setPageProps } from '../../store/commonSlice.js';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { preloadPlayer } from '../playerChunk.js';

/** The title's episodes; a click opens the player at the start of that episode. */
export function EpisodeList({ anime, episodes, loading }) {
  const dispatch = useDispatch();
  if (loading) {
    return (
      <div className="immersive-list-anime-page-episodes-loader">
        <Loader size={44} color="#888" />
      </div>
    );
  }
  const open = (episode) => {
    const id = Number(anime.id);
    dispatch(setPageProps({ id, watch_save: { animeId: anime.id, episode: episode.number, time: 0 } }));
    dispatch(setPage('player'));
  };
  return episodes.map((episode, index) => (
    <div
      key={episode.ID ?? index}
      className="immersive-list-anime-page-episodes-episode"
      onClick={() => open(episode)}
      onPointerEnter={preloadPlayer}
    >
      <div className="immersive-list-anime-page-episodes-episode-index">{index + 1}</div>
      <div className="immersive-list-anime-page-episodes-episode-info">
        <div className="immersive-list-anime-page-episodes-episode-title">{episode.number} эпизод</div>
        <div className="immersive-list-anime-page-episodes-episode-desc">
          {(episode.translations ?? []).length} озвучек
        </div>
      </div>
    </div>
  ));
}
