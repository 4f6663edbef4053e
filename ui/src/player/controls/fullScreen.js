import { useCallback, useEffect, useRef } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { setFullscreen as setWindowFullscreen, unmaximize } from '../../host/window.js';
import { setFullscreen } from '../../store/commonSlice.js';
import { selectFullscreen } from '../../store/selectors.js';

/**
 * Full screen of the host window: leaving it, or leaving the maximised state and then
 * entering it. The store follows only once the window has changed; a refused step is
 * written to the console and ends the toggle.
 */
export async function toggleFullScreen(fullscreen, dispatch) {
  if (fullscreen) {
    try {
      await setWindowFullscreen(false);
    } catch (error) {
      console.error('Leaving full screen failed:', error);
      return;
    }
    dispatch(setFullscreen(false));
    return;
  }
  try {
    await unmaximize();
  } catch (error) {
    console.error('Leaving the maximised state failed:', error);
    return;
  }
  try {
    await setWindowFullscreen(true);
  } catch (error) {
    console.error('Entering full screen failed:', error);
    return;
  }
  dispatch(setFullscreen(true));
}

/** `{ fullscreenRef, toggle }`: the latest full-screen flag and a stable toggle for handlers. */
export function useFullScreen() {
  const dispatch = useDispatch();
  const fullscreen = useSelector(selectFullscreen);
  const fullscreenRef = useRef(fullscreen);
  useEffect(() => {
    fullscreenRef.current = fullscreen;
  }, [fullscreen]);
  const toggle = useCallback(() => toggleFullScreen(fullscreenRef.current, dispatch), [dispatch]);
  return { fullscreenRef, toggle };
}
