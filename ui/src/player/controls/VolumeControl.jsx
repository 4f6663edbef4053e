import { DEFAULT_VOLUME } from '../../shared/userSettings.js';
import { Icon } from './Icon.jsx';
import { usePointerBar } from './usePointerBar.js';

/** The mute button and the volume bar (0–100); a click or a held move on the bar sets the volume. */
export function VolumeControl({ volume, setVolume }) {
  const { pointer, handlers } = usePointerBar((at) => setVolume(at * 100));
  const muted = volume === 0;

  return (
    <div className="footer_ui_volume">
      <button type="button" className="f_ui_btn" onClick={() => setVolume(muted ? DEFAULT_VOLUME : 0)}>
        <Icon name={muted ? 'no_sound' : 'volume_up'} />
      </button>
      <div className="volume_timeline" {...handlers}>
        <div className="volume_timeline_current" style={{ width: `${volume}%` }} />
        {pointer.over && <div className="volume_timeline_cursor" style={{ width: `${pointer.x}px` }} />}
      </div>
    </div>
  );
}
