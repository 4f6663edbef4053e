import { pressable } from '../../components/pressable/pressable.js';
import { formatTime } from '../../shared/text.js';
import { momentText } from './momentText.js';

const known = (value) => typeof value === 'number' && !Number.isNaN(value) && value !== 0;

/** Position and duration, or "загрузка..."; a click copies the moment, title, episode and website. */
export function TimeDisplay({ position, duration, buffering, anime, episode }) {
  const copy = () => {
    const text = momentText({ position, duration, anime, episode });
    try {
      navigator.clipboard.writeText(text).catch(() => {});
    } catch {
      // no clipboard: nothing to do
    }
  };

  return (
    <div className="time_time" {...pressable(copy, 'Скопировать момент со ссылкой')}>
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
  );
}
