import { pressable } from '../../components/pressable/pressable.js';
import { Icon } from './Icon.jsx';

/** Whether the centre buttons show: while the position and duration are not 0 and the element is not buffering. */
export const centreButtonsShown = ({ position, duration, buffering }) => duration !== 0 && position !== 0 && !buffering;

/**
 * The click area over the picture (play or pause) and, while `showButtons`, the three
 * centre buttons; the side ones jump 10 s back and forth through `seekBy(seconds)`.
 */
export function PlayArea({ showButtons, paused, togglePlay, seekBy }) {
  return (
    <div className="video_container_play_space">
      <div className="video_container_play_space3" {...pressable(togglePlay, paused ? 'Смотреть' : 'Пауза')} />
      {showButtons && (
        <div className="video_container_play_space2">
          <div className="buttons">
            <button
              type="button"
              className="f_ui_btn_big"
              style={{ width: 45, height: 45 }}
              aria-label="Назад на 10 секунд"
              onClick={() => seekBy(-10)}
            >
              <Icon name="replay_10" />
            </button>
            <button type="button" className="f_ui_btn_big" aria-label={paused ? 'Смотреть' : 'Пауза'} onClick={togglePlay}>
              <Icon name={paused ? 'play_arrow' : 'pause'} />
            </button>
            <button
              type="button"
              className="f_ui_btn_big"
              style={{ width: 45, height: 45 }}
              aria-label="Вперёд на 10 секунд"
              onClick={() => seekBy(10)}
            >
              <Icon name="forward_10" />
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
