import { COUNTDOWN_MS } from './skipRules.js';
import { useSkipModule } from './useSkipModule.js';

/**
 * Where the module sits: over the controls, faded while they are hidden. It keeps its place
 * and takes the pointer either way: the pointer that comes to a faded button shows the
 * controls, and the button must still be under it for the click, which must never fall
 * through to the play area below (a pause instead of a skip).
 */
const placement = (uiOpacity) => ({ pointerEvents: 'auto', opacity: uiOpacity > 0 ? 1 : 0.5, zIndex: 201, bottom: '160px' });

function ModuleButton({ text, counting, remaining, onClick }) {
  const share = Math.max(remaining, 0) / COUNTDOWN_MS;
  return (
    <button type="button" className="skips_module_button" onClick={onClick}>
      {counting && <div className="skips_module_button_overflow" style={{ maxWidth: `${share * 100}%` }} />}
      <span>{text}</span>
    </button>
  );
}

/**
 * The skip module of the player page: "Смотреть заставку" and "Пропустить" for the
 * interval the position is in (see useSkipModule). During a countdown, the button of the
 * action it will take shows a bar that shrinks as the time runs out.
 *
 * Props from the page: `uiOpacity`, `skips` (the current list), `time` (the position),
 * `seek`, `paused`, `duration`, `buff` (buffering) and `pausedRef` (the latest paused flag).
 * The countdown reads `pausedRef` rather than `paused`: its timer must see a pause at once.
 */
export function SkipModule({ uiOpacity, skips, time, seek, duration, buff, pausedRef }) {
  const { offered, auto, remaining, watch, skip } = useSkipModule({ skips, time, seek, duration, buff, pausedRef });

  return (
    <div className="skips_module" style={{ display: offered ? 'flex' : 'none', ...placement(uiOpacity) }}>
      <ModuleButton text="Смотреть заставку" counting={auto === 'no_skip'} remaining={remaining} onClick={watch} />
      <ModuleButton text="Пропустить" counting={auto === 'skip'} remaining={remaining} onClick={skip} />
    </div>
  );
}
