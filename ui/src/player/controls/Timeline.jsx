import { formatTime } from '../../shared/text.js';
import { usePointerBar } from './usePointerBar.js';

const share = (value, whole) => (whole > 0 && Number.isFinite(value / whole) ? Math.min(Math.max(value / whole, 0), 1) : 0);
const percent = (fraction) => `${fraction * 100}%`;

/**
 * The timeline: the played part with its knob, the buffered part and, while hovered, a
 * cursor bar with the time under the pointer. A click seeks there; so does every move
 * while the button is held. `hoverLabel(seconds)` writes the hover time; `children` are
 * drawn inside the bar (marks of moments).
 */
export function Timeline({ position, duration, bufferMark, seek, hoverLabel = formatTime, children }) {
  const { pointer, handlers, fraction } = usePointerBar((at) => seek(at * duration));
  const played = percent(share(position, duration));

  return (
    <div
      className="ui_timeline"
      {...handlers}
      // The player's arrow keys seek; here they act on the focused timeline as on a slider.
      role="slider"
      tabIndex={0}
      aria-label="Время просмотра"
      aria-valuemin={0}
      aria-valuemax={Math.round(duration) || 0}
      aria-valuenow={Math.round(position) || 0}
      aria-valuetext={formatTime(Math.round(position) || 0)}
    >
      <div className="ui_timeline_hover_cont" />
      <div className="ui_timeline_current" style={{ width: played }} />
      <div className="ui_timeline_current_current_circle" style={{ width: played }}>
        <div className="current_circle" />
      </div>
      <div className="ui_timeline_buffer" style={{ width: percent(share(bufferMark, duration)) }} />
      {children}
      {pointer.over && (
        <div className="ui_timeline_cursor" style={{ width: `${pointer.x}px` }}>
          <div className="cursor_time">{hoverLabel(Math.round(fraction() * duration))}</div>
        </div>
      )}
    </div>
  );
}
