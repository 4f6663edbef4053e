import { COUNTDOWN_MS } from './skipRules.js';
import { useSkipModule } from './useSkipModule.js';

/**
 * Where the module sits: over the controls while they are visible; low, faded and out of
 * the pointer's way while they are hidden, so its buttons cannot be pressed unseen.
 */
const placement = (uiOpacity) =>
  uiOpacity > 0
    ? { pointerEvents: 'auto', opacity: 1, zIndex: 201, bottom: '160px' }
    : { pointerEvents: 'none', opacity: 0.5, zIndex: 1, bottom: '50px' };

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
