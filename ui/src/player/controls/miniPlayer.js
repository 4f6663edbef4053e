import { useCallback, useEffect, useRef, useState } from 'react';
import { listenToMiniPlayer, setMiniPlayer } from '../../host/window.js';
import { isAutoplayNextOn } from '../../shared/userSettings.js';

const logFailure = (error) => console.error('The mini player failed:', error);

/**
 * The host's mini player, standing in for picture-in-picture where the engine offers none:
 * the same page and element in a small window above the others. The host keeps the state;
 * `mini` follows its answers and its word of the changes it makes itself (full screen,
 * maximising, the desktop's Raise). Leaving the page ends it, and so does an episode that
 * ends with nothing to follow (no next episode, or autoplay off).
 *
 * `fullScreen` is the page's `{ fullscreenRef, toggle }`: full screen is left before the
 * window gets small. Returns `{ mini, toggle, expand, close }`; `close` also pauses.
 */
export function useMiniPlayer({ videoRef, hasNext, fullScreen, pause }) {
  const [mini, setMini] = useState(false);
  const latest = useRef({ mini, hasNext, fullScreen, pause });
  useEffect(() => {
    latest.current = { ...latest.current, hasNext, fullScreen, pause };
  });
  const follow = useCallback((on) => {
    latest.current.mini = on;
    setMini(on);
  }, []);
  const ask = useCallback((on) => setMiniPlayer(on).then((state) => follow(state === true), logFailure), [follow]);

  useEffect(() => {
    let stop = null;
    let gone = false;
    listenToMiniPlayer(follow)
      .then((unlisten) => {
        if (gone) unlisten().catch(logFailure);
        else stop = unlisten;
      })
      .catch(logFailure);
    return () => {
      gone = true;
      if (stop) stop().catch(logFailure);
      if (latest.current.mini) setMiniPlayer(false).catch(logFailure);
    };
  }, [follow]);

  useEffect(() => {
    const video = videoRef.current;
    if (!video) return undefined;
    const onEnded = () => {
      const { mini: on, hasNext: next } = latest.current;
      if (on && !(next && isAutoplayNextOn())) ask(false);
    };
    video.addEventListener('ended', onEnded);
    return () => video.removeEventListener('ended', onEnded);
  }, [videoRef, ask]);

  const toggle = useCallback(async () => {
    if (latest.current.mini) return ask(false);
    const { fullscreenRef, toggle: toggleFullScreen } = latest.current.fullScreen;
    if (fullscreenRef.current) await toggleFullScreen();
    return ask(true);
  }, [ask]);
  const expand = useCallback(() => ask(false), [ask]);
  const close = useCallback(() => {
    latest.current.pause();
    return ask(false);
  }, [ask]);
  return { mini, toggle, expand, close };
}
