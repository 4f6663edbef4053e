import { useEffect, useRef } from 'react';

const SEEK_STEP = 10;
const ACTIONS = ['play', 'pause', 'seekto', 'seekbackward', 'seekforward', 'nexttrack'];

const session = () => (typeof navigator !== 'undefined' ? navigator.mediaSession : undefined);

function setHandler(mediaSession, action, handler) {
  try {
    mediaSession.setActionHandler(action, handler);
  } catch {
    // an action this engine does not know
  }
}

/**
 * Tells the system's media controls what plays (title's Russian name, episode, poster)
 * and answers them: play, pause, seeking, and the next episode when there is one. Where
 * the web engine has no media session nothing happens. Everything set is cleared when
 * the page goes.
 */
export function useMediaSession({ anime, episode, nextEpisode, player }) {
  const latest = useRef(player);
  useEffect(() => {
    latest.current = player;
  });

  const name = anime?.titles?.russian ?? '';
  const poster = anime?.poster;
  const number = episode?.number;
  const hasNext = nextEpisode !== undefined;

  useEffect(() => {
    const mediaSession = session();
    if (!mediaSession || typeof window.MediaMetadata !== 'function') return undefined;
    try {
      mediaSession.metadata = new window.MediaMetadata({
        title: name,
        artist: number === undefined ? '' : `${number} серия`,
        artwork: poster ? [{ src: poster }] : [],
      });
    } catch {
      return undefined;
    }
    return () => {
      mediaSession.metadata = null;
    };
  }, [name, poster, number]);

  useEffect(() => {
    const mediaSession = session();
    if (typeof mediaSession?.setActionHandler !== 'function') return undefined;
    const p = () => latest.current;
    setHandler(mediaSession, 'play', () => p().play());
    setHandler(mediaSession, 'pause', () => p().pause());
    setHandler(mediaSession, 'seekto', (details) => p().seek(details?.seekTime));
    setHandler(mediaSession, 'seekbackward', (details) => p().seek(p().position() - (details?.seekOffset ?? SEEK_STEP)));
    setHandler(mediaSession, 'seekforward', (details) => p().seek(p().position() + (details?.seekOffset ?? SEEK_STEP)));
    setHandler(mediaSession, 'nexttrack', hasNext ? () => p().next() : null);
    return () => {
      for (const action of ACTIONS) setHandler(mediaSession, action, null);
    };
  }, [hasNext]);
}
