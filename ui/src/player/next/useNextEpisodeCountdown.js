import { useCallback, useEffect, useRef, useState } from 'react';
import { saveWatchProgress } from '../../api/watchProgress.js';
import { isAutoplayNextOn } from '../../shared/userSettings.js';
import { streamIsCurrent } from '../state/playerState.js';
import { usePlayerState } from '../state/playerStore.js';

export const COUNTDOWN_SECONDS = 10;

const ignore = () => {};

/** Saves the episode on the element as watched to its end; nothing for a stream of another key. */
function saveAsFinished(state) {
  if (!streamIsCurrent(state) || !Number.isFinite(state.duration)) return;
  const [titleId, episodeNumber, translation] = state.key;
  saveWatchProgress({ titleId, episodeNumber, translation, time: state.duration, duration: state.duration }).catch(ignore);
}

/**
 * When the element ends an episode that has a `next` one and the user turned autoplay on,
 * saves the ended episode as finished and counts down from 10 s; at zero, or on `watchNow`,
 * `goTo(next)` switches. `cancel`, playing or seeking again, or another episode coming on
 * ends the countdown. The one-second timer runs only while counting.
 * Returns the seconds left (null while there is no countdown), `watchNow` and `cancel`.
 */
export function useNextEpisodeCountdown({ store, videoRef, next, goTo }) {
  const [secondsLeft, setSecondsLeft] = useState(null);
  const latest = useRef({ next, goTo });
  useEffect(() => {
    latest.current = { next, goTo };
  });

  const cancel = useCallback(() => setSecondsLeft(null), []);
  const watchNow = useCallback(() => {
    setSecondsLeft(null);
    const { next: episode, goTo: go } = latest.current;
    if (episode) go(episode);
  }, []);

  useEffect(() => {
    const video = videoRef.current;
    if (!video) return undefined;
    const onEnded = () => {
      if (!isAutoplayNextOn() || !latest.current.next) return;
      saveAsFinished(store.getState());
      setSecondsLeft(COUNTDOWN_SECONDS);
    };
    video.addEventListener('ended', onEnded);
    video.addEventListener('play', cancel);
    video.addEventListener('seeking', cancel);
    return () => {
      video.removeEventListener('ended', onEnded);
      video.removeEventListener('play', cancel);
      video.removeEventListener('seeking', cancel);
    };
  }, [store, videoRef, cancel]);

  // Another episode or translation on the page: the countdown belonged to the one before.
  const key = usePlayerState((state) => state.key);
  useEffect(() => cancel(), [key, cancel]);

  const counting = secondsLeft !== null;
  useEffect(() => {
    if (!counting) return undefined;
    const timer = setInterval(() => setSecondsLeft((left) => (left === null ? null : Math.max(left - 1, 0))), 1000);
    return () => clearInterval(timer);
  }, [counting]);

  useEffect(() => {
    if (secondsLeft === 0) watchNow();
  }, [secondsLeft, watchNow]);

  return { secondsLeft, watchNow, cancel };
}
