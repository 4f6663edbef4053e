import { useEffect, useRef } from 'react';
import { saveWatchProgress } from '../../api/watchProgress.js';
import { REPORT_PERIOD_MS } from '../../player/progress/useWatchReports.js';
import { initialPlayerState, readPlayerMessage } from './playerMessages.js';

const ignore = () => {};

/**
 * Follows the outside player embedded in `frameRef`'s frame and saves the user's
 * progress in title `titleId` every 14.1 s.
 *
 * - Window messages count only when their source is the frame's own window; a message
 *   of the same form from any other window (the page itself, another frame, a window
 *   nested inside the player) changes nothing.
 * - Each tick with a position above 0 saves the episode and translation last posted
 *   (episode 1 and "Русский" until the player names its own), the position and the
 *   duration. Failures are ignored; the next tick tries again.
 * - The period, and what the player posted, start again when the title changes, so a
 *   position of one title is never saved under another. Leaving the page stops both.
 */
export function useEmbeddedPlayerProgress(frameRef, titleId) {
  const player = useRef(initialPlayerState());

  useEffect(() => {
    const onMessage = (event) => {
      const frame = frameRef.current?.contentWindow;
      if (!frame || event.source !== frame) return;
      const change = readPlayerMessage(event.data);
      if (change) Object.assign(player.current, change);
    };
    window.addEventListener('message', onMessage);
    return () => window.removeEventListener('message', onMessage);
  }, [frameRef]);

  useEffect(() => {
    player.current = initialPlayerState();
    const timer = setInterval(() => {
      const { position, duration, episode, translation } = player.current;
      if (!(position > 0)) return;
      saveWatchProgress({ titleId: titleId ?? 0, episodeNumber: episode ?? 0, translation, time: position, duration }).catch(ignore);
    }, REPORT_PERIOD_MS);
    return () => clearInterval(timer);
  }, [titleId]);
}
