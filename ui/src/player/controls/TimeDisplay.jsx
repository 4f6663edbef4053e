import { useId } from 'react';
import { pressable } from '../../components/pressable/pressable.js';
import { formatTime } from '../../shared/text.js';
import { momentText } from './momentText.js';

const known = (value) => typeof value === 'number' && !Number.isNaN(value) && value !== 0;

/**
 * Position and duration, or "загрузка..."; a click copies the moment, title, episode and website.
 * Named by what it does followed by the time it shows, so the time said aloud reaches it.
 */
export function TimeDisplay({ position, duration, buffering, anime, episode }) {
  const id = useId();
  const copy = () => {
    const text = momentText({ position, duration, anime, episode });
    try {
      navigator.clipboard.writeText(text).catch(() => {});
    } catch {
      // no clipboard: nothing to do
    }
  };

  return (
    <>
      <span id={`${id}-action`} hidden>
        Скопировать момент со ссылкой
      </span>
      <div className="time_time" id={id} {...pressable(copy)} aria-labelledby={`${id}-action ${id}`}>
        {!known(duration) || !known(position) || buffering ? (
          <span>загрузка...</span>
        ) : (
          <>
            <span>{formatTime(Math.round(position))}</span>
            <span>/</span>
            <span>{formatTime(Math.round(duration))}</span>
          </>
        )}
      </div>
    </>
  );
}
