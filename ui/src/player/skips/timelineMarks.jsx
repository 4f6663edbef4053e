import { formatTime } from '../../shared/text.js';
import { intervalAt } from './skipRules.js';

const percent = (fraction) => `${fraction * 100}%`;

/** The intervals as highlights of the timeline, placed by their share of the duration. */
export function SkipHighlights({ skips, duration }) {
  if (!(duration > 0) || !Number.isFinite(duration)) return null;
  return skips.map((skip, index) => (
    <div
      key={index}
      className="ui_timeline_highlight"
      style={{ left: percent(skip.from / duration), width: percent((skip.to - skip.from) / duration) }}
    />
  ));
}

/** The timeline's hover text: the time, and the kind of moment when it lies in an interval. */
export function skipHoverText(seconds, skips) {
  const skip = intervalAt(seconds, skips, 0);
  return skip ? `${formatTime(seconds)} (${skip.momentType})` : formatTime(seconds);
}
