import { useEffect, useRef } from 'react';
import { useSelector } from 'react-redux';
import { saveWatchProgress } from '../../api/watchProgress.js';
import { selectCurrentAnime } from '../../store/selectors.js';
import { streamIsCurrent } from '../state/playerState.js';
import { usePlayerState } from '../state/playerStore.js';
import { watchDataMessage } from './watchData.js';

export const REPORT_PERIOD_MS = 14_100;

const ignore = () => {};

/** Sends a text on the events socket without waiting; a failure, even a thrown one, is dropped. */
function sendQuietly(socket, text) {
  try {
    Promise.resolve(socket.send(text)).catch(ignore);
  } catch {
    // the socket is gone; the next report tries again
  }
}

/**
 * Every 14.1 s while the player page is shown, tells the service how far the user has got:
 * saves the position and, when the events socket (`wsRef.current`) is open, sends it as
 * watch data. The period starts when the page opens and again whenever the key (title,
 * episode, translation) changes. A report needs a position above 0 of a stream loaded for
 * the current key: while the stream on the element is none or another key's (before a new
 * episode's own stream is on), nothing is sent. Nothing is awaited; failures are ignored
 * and the next tick tries again.
 */
export function useWatchReports(store, wsRef) {
  const key = usePlayerState((state) => state.key);
  const anime = useSelector(selectCurrentAnime);
  const titleName = useRef(undefined);

  useEffect(() => {
    titleName.current = anime?.titles?.russian;
  });

  useEffect(() => {
    const timer = setInterval(() => {
      const state = store.getState();
      const time = state.position;
      if (!(time > 0) || !streamIsCurrent(state)) return;
      const [titleId, episodeNumber, translation] = state.key;
      saveWatchProgress({ titleId, episodeNumber, translation, time, duration: state.duration }).catch(ignore);
      const socket = wsRef?.current;
      if (socket) sendQuietly(socket, watchDataMessage({ titleId, episodeNumber, translation, time, titleName: titleName.current }));
    }, REPORT_PERIOD_MS);
    return () => clearInterval(timer);
  }, [store, key, wsRef]);
}
