import { useState } from 'react';
import { fetchSavedPosition } from '../../api/watchProgress.js';
import { useOnChange } from '../../components/hooks/useOnChange.js';
import { formatTime } from '../../shared/text.js';
import { setPage, setPageProps } from '../../store/commonSlice.js';

/** `watch_save` of the player page made from a saved position. */
export const watchSaveOf = (save) => ({ animeId: save.episode.anime_id, episode: save.episode.number, time: save.time });

/** Starts the title, or resumes it at the user's saved position. */
export function ContinueButton({ anime, dispatch }) {
  const id = Number(anime.id);
  const [save, setSave] = useState(undefined);

  useOnChange(id, () => {
    setSave(undefined);
    fetchSavedPosition(id)
      .then(setSave)
      .catch(() => {}); // no saved position: the button starts from the beginning
  });

  const play = () => {
    dispatch(setPageProps({ id, watch_save: save ? watchSaveOf(save) : undefined }));
    dispatch(setPage('player'));
  };

  return (
    <button type="button" className="watch_button" onClick={play}>
      {save ? `${save.episode.number} эп. (${formatTime(save.time)})` : 'Смотреть'}
    </button>
  );
}
