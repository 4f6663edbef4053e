import { pressable } from '../../components/pressable/pressable.js';
import { Icon } from './Icon.jsx';

/**
 * The click area over the picture (play or pause) and the three centre buttons, shown
 * while the position and duration are known and the element is not buffering.
 */
export function PlayArea({ position, duration, buffering, paused, togglePlay, seek }) {
  const showButtons = duration !== 0 && position !== 0 && !buffering;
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
              onClick={() => seek(position - 10)}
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
              onClick={() => seek(position + 10)}
            >
              <Icon name="forward_10" />
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
