import { useCallback, useRef, useState } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { AlertLine } from '../../player/alerts/AlertLine.jsx';
import { findNextEpisode } from '../../player/controls/nextEpisode.js';
import { Footer } from '../../player/controls/Footer.jsx';
import { useFullScreen } from '../../player/controls/fullScreen.js';
import { togglePictureInPicture } from '../../player/controls/pictureInPicture.js';
import { PlayArea } from '../../player/controls/PlayArea.jsx';
import { useStreamLoader } from '../../player/engine/useStreamLoader.js';
import { usePlayerKeys } from '../../player/keyboard/playerKeys.js';
import { useMediaSession } from '../../player/mediaSession/useMediaSession.js';
import { useControlsFade } from '../../player/playback/useControlsFade.js';
import { usePlayback } from '../../player/playback/usePlayback.js';
import { PremiumDialog } from '../../player/premium/PremiumDialog.jsx';
import { useWatchReports } from '../../player/progress/useWatchReports.js';
import { SettingsMenu } from '../../player/settingsMenu/SettingsMenu.jsx';
import { ManualSkipButton } from '../../player/skips/ManualSkipButton.jsx';
import { SkipModule } from '../../player/skips/SkipModule.jsx';
import { SkipHighlights, skipHoverText } from '../../player/skips/timelineMarks.jsx';
import { useSkipList } from '../../player/skips/useSkipList.js';
import { useEpisodeEntry } from '../../player/sources/useEpisodeEntry.js';
import { useEpisodeSources, useStreamKey } from '../../player/sources/useEpisodeSources.js';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { setCurrentEpisode } from '../../store/commonSlice.js';
import {
  selectCurrentAnime,
  selectCurrentEpisode,
  selectCurrentEpisodes,
  selectCurrentTranslation,
} from '../../store/selectors.js';
import '../../player/player.css';

const isNumber = (value) => typeof value === 'number' && !Number.isNaN(value);

/**
 * Page "player": one episode of the current title in one translation and quality, in the
 * whole window. The root hands it `wsRef`, the events socket, for the progress reports.
 *
 * `streamKey` ([title id, episode number, translation title]) is what plays; `playback`
 * holds position, duration, paused and buffering with their latest-value refs and the
 * seek, play and pause operations that companions of the page take. The stream loader's
 * `playingKey` names the key of the stream on the element, which differs from `streamKey`
 * while a new list is being looked up.
 */
export function PlayerPage({ wsRef }) {
  const dispatch = useDispatch();
  const videoRef = useRef(null);
  const anime = useSelector(selectCurrentAnime);
  const episodes = useSelector(selectCurrentEpisodes);
  const episode = useSelector(selectCurrentEpisode);
  const translation = useSelector(selectCurrentTranslation);
  const [settingsMenuState, setSettingsMenuState] = useState('');

  const playback = usePlayback(videoRef);
  const { position, duration, paused, buffering, positionRef, durationRef, pausedRef, seek, play, pause, togglePlay, setVolume } = playback;
  const { uiOpacity, show, startFade } = useControlsFade(pausedRef);
  const { loadStream, cancelPendingLoad, playingKey, waiting } = useStreamLoader(videoRef, { ...playback, startFade });
  const entryDone = useEpisodeEntry();
  const streamKey = useStreamKey(entryDone);
  useEpisodeSources(streamKey, { seek, loadStream, cancelPendingLoad });
  const skips = useSkipList(streamKey);
  useWatchReports({ wsRef, playingKey, positionRef, durationRef });

  const { fullscreenRef, toggle: toggleFullScreen } = useFullScreen();
  const playOrPause = useCallback(() => {
    show();
    togglePlay();
  }, [show, togglePlay]);
  const nextEpisode = findNextEpisode(episodes, episode, translation);

  const latest = {
    position: () => positionRef.current,
    duration: () => durationRef.current,
    fullscreen: () => fullscreenRef.current,
  };
  usePlayerKeys({ ...latest, show, toggleFullScreen, togglePlay: playOrPause, seek, setVolume });
  useMediaSession({
    anime,
    episode,
    nextEpisode,
    player: { ...latest, play, pause, seek, next: () => nextEpisode && dispatch(setCurrentEpisode(nextEpisode)) },
  });

  const toggleMenu = (panel) => setSettingsMenuState((open) => (open ? '' : panel));
  const spinning = !isNumber(duration) || duration === 0 || !isNumber(position) || buffering || waiting;

  return (
    <div className="video_container page-player" onMouseMove={show} onFocus={show} style={uiOpacity <= 0 ? { cursor: 'none' } : undefined}>
      <video className="video_container_video" ref={videoRef} autoPlay />
      <div className="video_container_loader_space">{spinning && <Loader size={23} color="#eee" />}</div>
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
        speed={playback.speed}
        setSpeed={playback.setSpeed}
      />
      <div className="video_container_space" style={{ opacity: uiOpacity }}>
        <PlayArea position={position} duration={duration} buffering={buffering} paused={paused} togglePlay={playOrPause} seek={seek} />
        <Footer
          playback={playback}
          toggleMenu={toggleMenu}
          toggleFullScreen={toggleFullScreen}
          togglePictureInPicture={() => togglePictureInPicture(videoRef.current)}
          timelineMarks={<SkipHighlights skips={skips} duration={duration} />}
          timelineLabel={(seconds) => skipHoverText(seconds, skips)}
          bottomRowExtras={<ManualSkipButton seek={seek} time={position} />}
        />
      </div>
    </div>
  );
}
