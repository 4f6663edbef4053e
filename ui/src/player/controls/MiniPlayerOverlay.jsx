import { formatTime } from '../../shared/text.js';
import { isNumber } from '../state/playerState.js';
import { usePlayerState } from '../state/playerStore.js';
import { Icon } from './Icon.jsx';
import './miniPlayer.css';

const paused = (state) => state.paused;
const wholeSecond = (state) => (isNumber(state.position) ? Math.round(state.position) : 0);

/**
 * What the mini player draws over the picture, shown while the pointer is over it: play or
 * pause, the position, "Развернуть" back to the full window and close. A press anywhere
 * else on the picture moves the window.
 */
export function MiniPlayerOverlay({ togglePlay, expand, close }) {
  const isPaused = usePlayerState(paused);
  const position = usePlayerState(wholeSecond);
  return (
    <div className="mini_player_overlay" data-drag-region="">
      <div className="mini_player_bar" data-drag-region="">
        <button type="button" className="f_ui_btn" aria-label={isPaused ? 'Смотреть' : 'Пауза'} onClick={togglePlay}>
          <Icon name={isPaused ? 'play_arrow' : 'pause'} />
        </button>
        <span className="mini_player_time">{formatTime(position)}</span>
        <button type="button" className="mini_player_expand" onClick={expand}>
          <Icon name="open_in_full" />
          Развернуть
        </button>
        <button type="button" className="f_ui_btn" aria-label="Закрыть мини-плеер" onClick={close}>
          <Icon name="close" />
        </button>
      </div>
    </div>
  );
}
