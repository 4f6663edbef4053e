// The player's controls as the page draws them: each reads from the player's state only
// the part it draws, so that a time report redraws the timeline and the time display and
// nothing else, and a volume change only the volume control. The element reports its time
// about four times a second while it plays; the time display, which shows whole seconds,
// draws once a second.
import { Loader } from '../../shell/Loader/Loader.jsx';
import { isWaiting } from '../state/playerState.js';
import { usePlayerState, usePlayerStore } from '../state/playerStore.js';
import { centreButtonsShown, PlayArea } from './PlayArea.jsx';
import { TimeDisplay } from './TimeDisplay.jsx';
import { Timeline } from './Timeline.jsx';
import { VolumeControl } from './VolumeControl.jsx';

const duration = (state) => state.duration;
const buffering = (state) => state.buffering;
const paused = (state) => state.paused;
// A position under half a second stays as it is: the display tells 0 ("загрузка...") from just after 0.
const wholeSecond = ({ position: p }) => (typeof p === 'number' && Math.abs(p) >= 0.5 ? Math.round(p) : p);

/** The spinner over the picture while the page waits for the stream, the element or the data. */
export function WaitingLoader() {
  return usePlayerState(isWaiting) ? <Loader size={23} color="#eee" /> : null;
}

/** The click area and the centre buttons; the 10 s jumps start from the latest position. */
export function LivePlayArea({ togglePlay, seek }) {
  const store = usePlayerStore();
  return (
    <PlayArea
      showButtons={usePlayerState(centreButtonsShown)}
      paused={usePlayerState(paused)}
      togglePlay={togglePlay}
      seekBy={(seconds) => seek(store.getState().position + seconds)}
    />
  );
}

export function LiveTimeDisplay({ anime, episode }) {
  return (
    <TimeDisplay
      position={usePlayerState(wholeSecond)}
      duration={usePlayerState(duration)}
      buffering={usePlayerState(buffering)}
      anime={anime}
      episode={episode}
    />
  );
}

export function LiveTimeline({ seek, hoverLabel, children }) {
  return (
    <Timeline
      position={usePlayerState((state) => state.position)}
      duration={usePlayerState(duration)}
      bufferMark={usePlayerState((state) => state.bufferMark)}
      seek={seek}
      hoverLabel={hoverLabel}
    >
      {children}
    </Timeline>
  );
}

export function LiveVolumeControl({ setVolume }) {
  return <VolumeControl volume={usePlayerState((state) => state.volume)} setVolume={setVolume} />;
}
