import { useCallback, useEffect, useRef, useState } from 'react';
import { useDispatch } from 'react-redux';
import { setPlayerMessage } from '../../store/commonSlice.js';
import { storedVolume, storeVolume } from '../../shared/userSettings.js';

/** The duration assumed until the element reports one. */
export const INITIAL_DURATION = 3599;

const isNumber = (value) => typeof value === 'number' && !Number.isNaN(value);
const clamp = (value, low, high) => Math.min(Math.max(value, low), high);

/**
 * The playback state of the player's video element and the operations on it.
 *
 * State (for drawing): position, duration, paused, buffering, bufferMark, volume, speed.
 * The `…Ref`s hold the latest values for timers and handlers, which must not wait
 * for a render. Operations are stable across renders.
 */
export function usePlayback(videoRef) {
  const dispatch = useDispatch();
  const [position, setPositionState] = useState(0);
  const [duration, setDurationState] = useState(INITIAL_DURATION);
  const [paused, setPausedState] = useState(true);
  const [buffering, setBuffering] = useState(false);
  const [bufferMark, setBufferMark] = useState(0);
  const [volume, setVolumeState] = useState(storedVolume);
  const [speed, setSpeedState] = useState(1);
  const positionRef = useRef(0);
  const durationRef = useRef(INITIAL_DURATION);
  const pausedRef = useRef(true);

  const setPosition = useCallback((value) => {
    positionRef.current = value;
    setPositionState(value);
  }, []);
  const setDuration = useCallback((value) => {
    durationRef.current = value;
    setDurationState(value);
  }, []);
  const setPaused = useCallback((value) => {
    pausedRef.current = value;
    setPausedState(value);
  }, []);

  // The element's own reports; registered once for the element.
  useEffect(() => {
    const video = videoRef.current;
    const onTimeUpdate = () => {
      setPosition(video.currentTime);
      setDuration(video.duration);
      setPaused(video.paused);
    };
    const onWaiting = () => setBuffering(true);
    const onPlaying = () => {
      setBuffering(false);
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
  }, [videoRef, dispatch, setPosition, setDuration, setPaused]);

  /** Goes to a whole second between 0 and the latest duration; a target that is no number is ignored. */
  const seek = useCallback(
    (target) => {
      if (!isNumber(target)) return;
      const latest = durationRef.current;
      const value = clamp(Math.round(target), 0, isNumber(latest) && Number.isFinite(latest) ? latest : INITIAL_DURATION);
      const video = videoRef.current;
      if (video) video.currentTime = value;
      setPosition(value);
    },
    [videoRef, setPosition],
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
      () => setPaused(false),
      () => {},
    );
  }, [videoRef, setPaused]);

  const pause = useCallback(() => {
    videoRef.current?.pause();
    setPaused(true);
  }, [videoRef, setPaused]);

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
      setVolumeState(volume);
      if (videoRef.current) videoRef.current.volume = volume / 100;
    },
    [videoRef],
  );

  /**
   * Sets the playback rate. It is also the element's default rate, which a newly attached
   * stream starts with, so the chosen speed survives a change of stream.
   */
  const setSpeed = useCallback(
    (value) => {
      setSpeedState(value);
      const video = videoRef.current;
      if (!video) return;
      video.defaultPlaybackRate = value;
      video.playbackRate = value;
    },
    [videoRef],
  );

  /** Back to the start after the stream was taken off the element. */
  const resetPosition = useCallback(() => {
    setPosition(0);
    setPaused(true);
    setBuffering(false);
    setBufferMark(0);
  }, [setPosition, setPaused]);

  return {
    position,
    duration,
    paused,
    buffering,
    bufferMark,
    volume,
    speed,
    positionRef,
    durationRef,
    pausedRef,
    seek,
    play,
    pause,
    togglePlay,
    setVolume,
    setSpeed,
    setBufferMark,
    resetPosition,
  };
}
