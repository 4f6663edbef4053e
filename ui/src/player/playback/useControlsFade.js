import { useCallback, useEffect, useRef, useState } from 'react';

// Above 1 the controls draw fully opaque: from 10 they stay for about 2.25 s, then fade over 0.25 s.
export const VISIBLE = 10;
const TICK_MS = 10;
const STEP = 0.04;

/**
 * The visibility of the player's controls, `uiOpacity`. Once started, a 10 ms timer
 * lowers it while the element plays and holds it at 10 while it is paused (`isPaused()`
 * gives the latest paused flag); `show` brings it back to 10. The timer stops when the
 * page goes.
 */
export function useControlsFade(isPaused) {
  const [uiOpacity, setUiOpacity] = useState(VISIBLE);
  const opacityRef = useRef(VISIBLE);
  const timer = useRef(null);

  const set = useCallback((value) => {
    opacityRef.current = value;
    setUiOpacity(value);
  }, []);

  const show = useCallback(() => set(VISIBLE), [set]);

  const startFade = useCallback(() => {
    if (timer.current !== null) return;
    timer.current = setInterval(() => {
      if (isPaused()) set(VISIBLE);
      else if (opacityRef.current > 0) set(opacityRef.current - STEP);
    }, TICK_MS);
  }, [isPaused, set]);

  useEffect(
    () => () => {
      clearInterval(timer.current);
      timer.current = null;
    },
    [],
  );

  return { uiOpacity, show, startFade };
}
