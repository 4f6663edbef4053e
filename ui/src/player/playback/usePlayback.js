import { useCallback, useEffect } from 'react';
import { useDispatch } from 'react-redux';
import { storeVolume } from '../../shared/userSettings.js';
import { setPlayerMessage } from '../../store/commonSlice.js';
import { INITIAL_DURATION, isNumber, playerActions } from '../state/playerState.js';

const clamp = (value, low, high) => Math.min(Math.max(value, low), high);

/**
 * The player's video element: its reports go into the player's state (`store`), and the
 * operations on it (seek, play, pause, volume, speed) change both the element and the
 * state. The operations are stable across renders and read the latest state from the store.
 */
export function usePlayback(store, videoRef) {
  const dispatch = useDispatch();

  // The element's own reports; registered once for the element.
  useEffect(() => {
    const video = videoRef.current;
    const onTimeUpdate = () =>
      store.dispatch(playerActions.timeReported({ position: video.currentTime, duration: video.duration, paused: video.paused }));
    const onWaiting = () => store.dispatch(playerActions.bufferingSet(true));
    const onPlaying = () => {
      store.dispatch(playerActions.bufferingSet(false));
      dispatch(setPlayerMessage(''));
    };
    video.addEventListener('timeupdate', onTimeUpdate);
    video.addEventListener('waiting', onWaiting);
    video.addEventListener('playing', onPlaying);
    return () => {
      video.removeEventListener('timeupdate', onTimeUpdate);
      video.removeEventListener('waiting', onWaiting);
      video.removeEventListener('playing', onPlaying);
    };
  }, [store, videoRef, dispatch]);

  /** Goes to a whole second between 0 and the latest duration; a target that is no number is ignored. */
  const seek = useCallback(
    (target) => {
      if (!isNumber(target)) return;
      const latest = store.getState().duration;
      const value = clamp(Math.round(target), 0, isNumber(latest) && Number.isFinite(latest) ? latest : INITIAL_DURATION);
      const video = videoRef.current;
      if (video) video.currentTime = value;
      store.dispatch(playerActions.positionSet(value));
    },
    [store, videoRef],
  );

  /** Asks the element to play; paused turns false once it accepts. A refusal is ignored. */
  const play = useCallback(() => {
    const video = videoRef.current;
    if (!video) return;
    let request;
    try {
      request = video.play();
    } catch {
      return;
    }
    Promise.resolve(request).then(
      () => store.dispatch(playerActions.pausedSet(false)),
      () => {},
    );
  }, [store, videoRef]);

  const pause = useCallback(() => {
    videoRef.current?.pause();
    store.dispatch(playerActions.pausedSet(true));
  }, [store, videoRef]);

  const togglePlay = useCallback(() => {
    if (videoRef.current?.paused) play();
    else pause();
  }, [videoRef, play, pause]);

  /** Clamps to 0–100, stores it, shows it and gives it to the element. */
  const setVolume = useCallback(
    (value) => {
      const volume = clamp(Number(value), 0, 100);
      if (Number.isNaN(volume)) return;
      storeVolume(volume);
      store.dispatch(playerActions.volumeSet(volume));
      if (videoRef.current) videoRef.current.volume = volume / 100;
    },
    [store, videoRef],
  );

  /**
   * Sets the playback rate. It is also the element's default rate, which a newly attached
   * stream starts with, so the chosen speed survives a change of stream.
   */
  const setSpeed = useCallback(
    (value) => {
      store.dispatch(playerActions.speedSet(value));
      const video = videoRef.current;
      if (!video) return;
      video.defaultPlaybackRate = value;
      video.playbackRate = value;
    },
    [store, videoRef],
  );

  return { seek, play, pause, togglePlay, setVolume, setSpeed };
}
