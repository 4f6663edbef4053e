import { useCallback, useEffect, useRef, useState } from 'react';

// Above 1 the controls draw fully opaque: from 10 they stay for about 2.25 s, then fade over 0.25 s.
export const VISIBLE = 10;
const TICK_MS = 10;
const STEP = 0.04;

/**
 * The visibility of the player's controls, `uiOpacity`. Once started, a 10 ms timer
 * lowers it while the element plays; while it is paused (the player `store`'s flag) the
 * controls show fully; `show` brings them back to 10. The timer runs only while there is
 * something to fade — the element plays and the controls are not yet gone — so a paused
 * episode, or one playing with its controls hidden, wakes nothing. It stops when the page goes.
 */
export function useControlsFade(store) {
  const [uiOpacity, setUiOpacity] = useState(VISIBLE);
  const opacityRef = useRef(VISIBLE);
  const timer = useRef(null);
  const started = useRef(false);

  const set = useCallback((value) => {
    opacityRef.current = value;
    setUiOpacity(value);
  }, []);

  const stop = useCallback(() => {
    clearInterval(timer.current);
    timer.current = null;
  }, []);

  const run = useCallback(() => {
    if (!started.current || timer.current !== null) return;
    if (store.getState().paused) {
      set(VISIBLE);
      return;
    }
    if (opacityRef.current <= 0) return;
    timer.current = setInterval(() => {
      if (store.getState().paused) {
        set(VISIBLE);
        stop();
        return;
      }
      set(opacityRef.current - STEP);
      if (opacityRef.current <= 0) stop();
    }, TICK_MS);
  }, [store, set, stop]);

  const show = useCallback(() => {
    set(VISIBLE);
    run();
  }, [set, run]);

  const startFade = useCallback(() => {
    started.current = true;
    run();
  }, [run]);

  // Paused: fully visible at once; playing again: the fade goes on from there.
  useEffect(() => {
    let paused = store.getState().paused;
    const unsubscribe = store.subscribe(() => {
      const now = store.getState().paused;
      if (now === paused) return;
      paused = now;
      if (now) {
        stop();
        set(VISIBLE);
      } else {
        run();
      }
    });
    return () => {
      unsubscribe();
      stop();
    };
  }, [store, set, stop, run]);

  return { uiOpacity, show, startFade };
}
