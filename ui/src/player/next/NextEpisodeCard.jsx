import { useCallback, useEffect, useId, useRef } from 'react';
import { useDispatch } from 'react-redux';
import { setCurrentEpisode } from '../../store/commonSlice.js';
import { findNextEpisode } from '../controls/nextEpisode.js';
import { useTitleSelection } from '../sources/useTitleSelection.js';
import { usePlayerStore } from '../state/playerStore.js';
import { useNextEpisodeCountdown } from './useNextEpisodeCountdown.js';
import './nextEpisodeCard.css';

/**
 * The card over the player at the end of an episode, while autoplay counts down to the
 * next one (the bottom row's next episode: same translation, number + 1): "Смотреть сейчас"
 * goes at once, "Отмена" stays on the ended episode. It takes the keyboard focus when it
 * appears, so Enter or space starts the next episode.
 */
export function NextEpisodeCard({ videoRef }) {
  const dispatch = useDispatch();
  const { episodes, episode, translation } = useTitleSelection();
  const next = findNextEpisode(episodes, episode, translation);
  const goTo = useCallback((nextEpisode) => dispatch(setCurrentEpisode(nextEpisode)), [dispatch]);
  const store = usePlayerStore();
  const { secondsLeft, watchNow, cancel } = useNextEpisodeCountdown({ store, videoRef, next, goTo });
  const counting = secondsLeft !== null;
  const titleId = useId();
  const watchButton = useRef(null);

  useEffect(() => {
    if (counting) watchButton.current?.focus();
  }, [counting]);

  if (!counting) return null;
  return (
    <div className="next_episode_card" role="dialog" aria-labelledby={titleId}>
      <p id={titleId} className="next_episode_card_title">
        Следующая серия через {secondsLeft}
      </p>
      <div className="next_episode_card_buttons">
        <button type="button" ref={watchButton} onClick={watchNow}>
          Смотреть сейчас
        </button>
        <button type="button" onClick={cancel}>
          Отмена
        </button>
      </div>
    </div>
  );
}
