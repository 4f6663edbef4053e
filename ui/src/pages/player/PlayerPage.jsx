import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useDispatch } from 'react-redux';
import { AlertLine } from '../../player/alerts/AlertLine.jsx';
import { findNextEpisode } from '../../player/controls/nextEpisode.js';
import { Footer } from '../../player/controls/Footer.jsx';
import { useFullScreen } from '../../player/controls/fullScreen.js';
import { togglePictureInPicture } from '../../player/controls/pictureInPicture.js';
import { PlayArea } from '../../player/controls/PlayArea.jsx';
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
import { SkipModule } from '../../player/skips/SkipModule.jsx';
import { SkipHighlights, skipHoverText } from '../../player/skips/timelineMarks.jsx';
import { useSkipList } from '../../player/skips/useSkipList.js';
import { useEpisodeEntry } from '../../player/sources/useEpisodeEntry.js';
import { useEpisodeSources } from '../../player/sources/useEpisodeSources.js';
import { useTitleSelection } from '../../player/sources/useTitleSelection.js';
import { currentSkips, isWaiting } from '../../player/state/playerState.js';
import { createPlayerStore, exposePlayerForAutomation, PlayerStoreContext, usePlayerState } from '../../player/state/playerStore.js';
import { useStreamKey } from '../../player/state/streamKey.js';
import { storedVolume } from '../../shared/userSettings.js';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { setCurrentEpisode } from '../../store/commonSlice.js';
import '../../player/player.css';

const whole = (state) => state;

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
  const state = usePlayerState(whole);
  const { position, duration, paused, buffering } = state;

  const playback = usePlayback(store, videoRef);
  const { seek, play, pause, togglePlay, setVolume, setSpeed } = playback;
  const isPaused = useCallback(() => store.getState().paused, [store]);
  const { uiOpacity, show, startFade } = useControlsFade(isPaused);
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
    player: { ...latest, play, pause, seek, next: () => nextEpisode && dispatch(setCurrentEpisode(nextEpisode)) },
  });
  // The skip module's countdown reads the paused flag of the moment.
  const pausedRef = useMemo(() => ({ get current() { return store.getState().paused; } }), [store]);

  const toggleMenu = (panel) => setSettingsMenuState((open) => (open ? '' : panel));
  const skips = currentSkips(state);

  return (
    <div className="video_container page-player" onMouseMove={show} onFocus={show} style={uiOpacity <= 0 ? { cursor: 'none' } : undefined}>
      <video className="video_container_video" ref={videoRef} autoPlay />
      <div className="video_container_loader_space">{isWaiting(state) && <Loader size={23} color="#eee" />}</div>
      <SkipModule
        uiOpacity={uiOpacity}
        skips={skips}
        time={position}
        seek={seek}
        paused={paused}
        duration={duration}
        buff={buffering}
        pausedRef={pausedRef}
      />
      <AlertLine />
      <PremiumDialog />
      <SettingsMenu
        settingsMenuState={settingsMenuState}
        setSettingsMenuState={setSettingsMenuState}
        uiOpacity={uiOpacity}
        speed={state.speed}
        setSpeed={setSpeed}
      />
      <div className="video_container_space" style={{ opacity: uiOpacity }}>
        <PlayArea position={position} duration={duration} buffering={buffering} paused={paused} togglePlay={playOrPause} seek={seek} />
        <Footer
          playback={{ ...state, setVolume, seek }}
          toggleMenu={toggleMenu}
          toggleFullScreen={toggleFullScreen}
          togglePictureInPicture={() => togglePictureInPicture(videoRef.current)}
          timelineMarks={<SkipHighlights skips={skips} duration={duration} />}
          timelineLabel={(seconds) => skipHoverText(seconds, skips)}
          bottomRowExtras={<ManualSkipButton seek={seek} time={position} />}
        />
      </div>
      <NextEpisodeCard videoRef={videoRef} />
    </div>
  );
}
