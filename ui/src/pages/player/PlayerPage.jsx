import { memo, useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useDispatch } from 'react-redux';
import { AlertLine } from '../../player/alerts/AlertLine.jsx';
import { StreamFailure } from '../../player/alerts/StreamFailure.jsx';
import { findNextEpisode } from '../../player/controls/nextEpisode.js';
import { Footer } from '../../player/controls/Footer.jsx';
import { useFullScreen } from '../../player/controls/fullScreen.js';
import { togglePictureInPicture } from '../../player/controls/pictureInPicture.js';
import { LivePlayArea, WaitingLoader } from '../../player/controls/liveControls.jsx';
import { useMiniPlayer } from '../../player/controls/miniPlayer.js';
import { MiniPlayerOverlay } from '../../player/controls/MiniPlayerOverlay.jsx';
import { useStreamLoader } from '../../player/engine/useStreamLoader.js';
import { usePlayerKeys } from '../../player/keyboard/playerKeys.js';
import { useMediaSession } from '../../player/mediaSession/useMediaSession.js';
import { NextEpisodeCard } from '../../player/next/NextEpisodeCard.jsx';
import { useControlsFade } from '../../player/playback/useControlsFade.js';
import { usePlayback } from '../../player/playback/usePlayback.js';
import { PremiumDialog } from '../../player/premium/PremiumDialog.jsx';
import { useWatchingPresence } from '../../player/presence/useWatchingPresence.js';
import { useWatchReports } from '../../player/progress/useWatchReports.js';
import { SettingsMenu } from '../../player/settingsMenu/SettingsMenu.jsx';
import { ManualSkipButton } from '../../player/skips/ManualSkipButton.jsx';
import { LiveSkipHighlights, LiveSkipModule } from '../../player/skips/liveSkips.jsx';
import { skipHoverText } from '../../player/skips/timelineMarks.jsx';
import { useSkipList } from '../../player/skips/useSkipList.js';
import { useEpisodeEntry } from '../../player/sources/useEpisodeEntry.js';
import { useEpisodeSources } from '../../player/sources/useEpisodeSources.js';
import { useTitleSelection } from '../../player/sources/useTitleSelection.js';
import { currentSkips } from '../../player/state/playerState.js';
import { createPlayerStore, exposePlayerForAutomation, PlayerStoreContext, usePlayerState } from '../../player/state/playerStore.js';
import { useStreamKey } from '../../player/state/streamKey.js';
import { storedVolume } from '../../shared/userSettings.js';
import { setCurrentEpisode } from '../../store/commonSlice.js';
import '../../player/player.css';

// The footer draws again only when what it is handed changes, not with each fade step of the page.
const StillFooter = memo(Footer);
const speedOf = (state) => state.speed;
// The element should play but stands still: the desktop's controls are told it does not play.
const elementWaits = (state) => state.buffering || state.stalled;

/**
 * Page "player": one episode of the current title in one translation and quality, in the
 * whole window. The root hands it `wsRef`, the events socket, for the progress reports.
 *
 * The page's state lives in one store per visit (player/state/): what plays (the key of
 * the store's title, episode and translation), the server's lists for that key, the
 * stream on the element with the key it was loaded for, and the element's reports. The
 * store's `common` slice keeps the title, episode and translation, which outlive the visit.
 */
export function PlayerPage({ wsRef }) {
  const [store] = useState(() => createPlayerStore({ volume: storedVolume() }));
  useEffect(() => exposePlayerForAutomation(store), [store]);
  return (
    <PlayerStoreContext.Provider value={store}>
      <PlayerView store={store} wsRef={wsRef} />
    </PlayerStoreContext.Provider>
  );
}

function PlayerView({ store, wsRef }) {
  const dispatch = useDispatch();
  const videoRef = useRef(null);
  const { anime, episodes, episode, translation } = useTitleSelection();
  const [settingsMenuState, setSettingsMenuState] = useState('');

  const playback = usePlayback(store, videoRef);
  const { seek, play, pause, togglePlay, setVolume, setSpeed } = playback;
  const { uiOpacity, show, startFade } = useControlsFade(store);
  const key = useStreamKey(useEpisodeEntry());
  useStreamLoader(store, key, { videoRef, play, setVolume, startFade });
  useEpisodeSources(store, key);
  useSkipList(store, key);
  useWatchReports(store, wsRef);
  useWatchingPresence();

  const { fullscreenRef, toggle: toggleFullScreen } = useFullScreen();
  const playOrPause = useCallback(() => {
    show();
    togglePlay();
  }, [show, togglePlay]);
  const nextEpisode = findNextEpisode(episodes, episode, translation);

  const latest = {
    position: () => store.getState().position,
    duration: () => store.getState().duration,
    fullscreen: () => fullscreenRef.current,
  };
  usePlayerKeys({ ...latest, show, toggleFullScreen, togglePlay: playOrPause, seek, setVolume });
  useMediaSession({
    anime,
    episode,
    nextEpisode,
    videoRef,
    waiting: usePlayerState(elementWaits),
    player: { ...latest, play, pause, seek, next: () => nextEpisode && dispatch(setCurrentEpisode(nextEpisode)) },
  });
  // The skip module's countdown reads the paused flag of the moment.
  const pausedRef = useMemo(() => ({ get current() { return store.getState().paused; } }), [store]);

  const toggleMenu = useCallback((panel) => setSettingsMenuState((open) => (open ? '' : panel)), []);
  const skips = usePlayerState(currentSkips);
  const timelineLabel = useCallback((seconds) => skipHoverText(seconds, skips), [skips]);
  const miniPlayer = useMiniPlayer({ videoRef, hasNext: Boolean(nextEpisode), fullScreen: { fullscreenRef, toggle: toggleFullScreen }, pause });
  const pictureInPicture = useCallback(() => togglePictureInPicture(videoRef.current, miniPlayer.toggle), [miniPlayer.toggle]);
  const extras = useMemo(() => <ManualSkipButton seek={seek} />, [seek]);
  const marks = useMemo(() => <LiveSkipHighlights />, []);

  return (
    <div className={`video_container page-player${miniPlayer.mini ? ' mini_player' : ''}`} onMouseMove={show} onFocus={show} style={uiOpacity <= 0 ? { cursor: 'none' } : undefined}>
      <video className="video_container_video" ref={videoRef} autoPlay />
      <div className="video_container_loader_space">
        <WaitingLoader />
      </div>
      <LiveSkipModule uiOpacity={uiOpacity} seek={seek} pausedRef={pausedRef} />
      <AlertLine />
      <StreamFailure />
      <PremiumDialog />
      <SettingsMenu
        settingsMenuState={settingsMenuState}
        setSettingsMenuState={setSettingsMenuState}
        uiOpacity={uiOpacity}
        speed={usePlayerState(speedOf)}
        setSpeed={setSpeed}
      />
      <div className="video_container_space" style={{ opacity: uiOpacity }}>
        <LivePlayArea togglePlay={playOrPause} seek={seek} />
        <StillFooter
          setVolume={setVolume}
          seek={seek}
          toggleMenu={toggleMenu}
          toggleFullScreen={toggleFullScreen}
          togglePictureInPicture={pictureInPicture}
          timelineMarks={marks}
          timelineLabel={timelineLabel}
          bottomRowExtras={extras}
        />
      </div>
      <NextEpisodeCard videoRef={videoRef} />
      {miniPlayer.mini && <MiniPlayerOverlay togglePlay={playOrPause} expand={miniPlayer.expand} close={miniPlayer.close} />}
    </div>
  );
}
