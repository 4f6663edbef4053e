// The skip parts as the player page draws them, each reading from the player's state only
// what it needs: the module follows the position; the highlights only the duration.
import { currentSkips } from '../state/playerState.js';
import { usePlayerState } from '../state/playerStore.js';
import { SkipModule } from './SkipModule.jsx';
import { SkipHighlights } from './timelineMarks.jsx';

/** The skip module with the page's props, its time and flags read from the player's state. */
export function LiveSkipModule({ uiOpacity, seek, pausedRef }) {
  return (
    <SkipModule
      uiOpacity={uiOpacity}
      skips={usePlayerState(currentSkips)}
      time={usePlayerState((state) => state.position)}
      seek={seek}
      paused={usePlayerState((state) => state.paused)}
      duration={usePlayerState((state) => state.duration)}
      buff={usePlayerState((state) => state.buffering)}
      pausedRef={pausedRef}
    />
  );
}

export function LiveSkipHighlights() {
  return <SkipHighlights skips={usePlayerState(currentSkips)} duration={usePlayerState((state) => state.duration)} />;
}
