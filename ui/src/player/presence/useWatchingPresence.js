import { useEffect, useRef } from 'react';
import { useSelector } from 'react-redux';
import { selectCurrentAnime } from '../../store/selectors.js';
import { streamIsCurrent } from '../state/playerState.js';
import { usePlayerState } from '../state/playerStore.js';
import { showInPresence } from './presenceTexts.js';

/**
 * Shows in the Discord status what plays, once for each list's stream: when a stream
 * loaded for the current key comes on the element, its episode and translation. A change
 * of quality within the key shows nothing new; a key whose list has nothing playable
 * shows nothing.
 */
export function useWatchingPresence() {
  const playingKey = usePlayerState((state) => (streamIsCurrent(state) ? state.stream.key : null));
  const anime = useSelector(selectCurrentAnime);
  const latestAnime = useRef(anime);

  useEffect(() => {
    latestAnime.current = anime;
  });

  useEffect(() => {
    if (playingKey === null) return;
    const [, number, title] = playingKey;
    showInPresence(latestAnime.current, { number }, { title });
  }, [playingKey]);
}
