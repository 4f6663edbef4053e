import { useEffect, useRef } from 'react';
import { useSelector } from 'react-redux';
import { sameKey } from '../../api/useRequest.js';
import { saveWatchProgress } from '../../api/watchProgress.js';
import { selectCurrentAnime, selectCurrentEpisode, selectCurrentTranslation } from '../../store/selectors.js';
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
 * watch data. The period starts when the page opens and again whenever the title, the
 * episode or the translation changes. A report needs a position above 0 that belongs to
 * the current title, episode and translation: while the stream on the element is one of
 * another key (`playingKey`, e.g. before a new episode's stream is on), nothing is sent.
 * Nothing is awaited; failures are ignored and the next tick tries again.
 */
export function useWatchReports({ wsRef, playingKey, positionRef, durationRef }) {
  const anime = useSelector(selectCurrentAnime);
  const titleId = anime?.id;
  const episodeNumber = useSelector(selectCurrentEpisode)?.number;
  const translation = useSelector(selectCurrentTranslation)?.title;
  const titleName = useRef(undefined);

  useEffect(() => {
    titleName.current = anime?.titles?.russian;
  });

  useEffect(() => {
    const timer = setInterval(() => {
      const time = positionRef.current;
      if (!(time > 0)) return;
      if (!sameKey(playingKey.current, [titleId, episodeNumber, translation])) return;
      saveWatchProgress({ titleId, episodeNumber, translation, time, duration: durationRef.current }).catch(ignore);
      const socket = wsRef?.current;
      if (socket) {
        sendQuietly(socket, watchDataMessage({ titleId, episodeNumber, translation, time, titleName: titleName.current }));
      }
    }, REPORT_PERIOD_MS);
    return () => clearInterval(timer);
  }, [titleId, episodeNumber, translation, wsRef, playingKey, positionRef, durationRef]);
}
