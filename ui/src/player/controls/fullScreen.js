import { useCallback, useEffect, useRef } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { isFullscreen, setFullscreen as setWindowFullscreen, unmaximize } from '../../host/window.js';
import { setFullscreen } from '../../store/commonSlice.js';
import { selectFullscreen } from '../../store/selectors.js';

/**
 * Where a step that should change the mode failed, the store follows what the window
 * says it is; a window that cannot say counts as not in full screen, so the title bar
 * (the way off the player page) shows rather than stay hidden.
 */
async function followWindow(dispatch) {
  let fullscreen = false;
  try {
    fullscreen = (await isFullscreen()) === true;
  } catch (error) {
    console.error('Reading the full-screen state failed:', error);
  }
  dispatch(setFullscreen(fullscreen));
}

/**
 * Full screen of the host window: leaving it, or leaving the maximised state and then
 * entering it. The store follows once the window has changed; a refused change of mode
 * is written to the console and the store takes the window's own state. A refused
 * leaving of the maximised state ends the toggle with nothing changed.
 */
export async function toggleFullScreen(fullscreen, dispatch) {
  if (fullscreen) {
    try {
      await setWindowFullscreen(false);
    } catch (error) {
      console.error('Leaving full screen failed:', error);
      await followWindow(dispatch);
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
    await followWindow(dispatch);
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
