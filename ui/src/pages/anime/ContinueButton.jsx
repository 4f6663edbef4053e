import { useDispatch } from 'react-redux';
import { useRequest } from '../../api/useRequest.js';
import { fetchSavedPosition } from '../../api/watchProgress.js';
import { formatTime } from '../../shared/text.js';
import { setPage, setPageProps } from '../../store/commonSlice.js';
import { preloadPlayer } from '../playerChunk.js';

/** `watch_save` of the player page made from a saved position. */
export const watchSaveOf = (save) => ({ animeId: save.episode.anime_id, episode: save.episode.number, time: save.time });

/** Starts the title, or resumes it at the user's saved position. */
export function ContinueButton({ anime }) {
  const dispatch = useDispatch();
  const id = Number(anime.id);
  // Without an answer (also while asking, or after a failure) the button starts from the beginning.
  const { data: save } = useRequest(id, (signal) => fetchSavedPosition(id, { signal }));

  const play = () => {
    dispatch(setPageProps({ id, watch_save: save ? watchSaveOf(save) : undefined }));
    dispatch(setPage('player'));
  };

  return (
    <button type="button" className="watch_button" onClick={play} onPointerEnter={preloadPlayer}>
      {save ? `${save.episode.number} эп. (${formatTime(save.time)})` : 'Смотреть'}
    </button>
  );
}
