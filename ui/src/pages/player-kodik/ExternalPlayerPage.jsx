import { useEffect, useRef } from 'react';
import { useSelector } from 'react-redux';
import { isAborted } from '../../api/apiError.js';
import { fetchEmbedLink } from '../../api/externalPlayer.js';
import { useRequest } from '../../api/useRequest.js';
import { useFullScreen } from '../../player/controls/fullScreen.js';
import { selectCurrentAnime, selectFullscreen } from '../../store/selectors.js';
import { useEmbeddedPlayerProgress } from './useEmbeddedPlayerProgress.js';

// The title bar keeps its row above the frame unless the window is in full screen.
const TITLE_BAR_HEIGHT = 28;
// The outside player runs its scripts in its own origin and may go full screen, but may not
// navigate the window, open windows or start downloads.
const FRAME_SANDBOX = 'allow-scripts allow-same-origin';

/**
 * Page "player-kodik": the current title in the outside service's web player, embedded in
 * a frame below the title bar, with an invisible click area in its lower right corner
 * that toggles full screen. Progress is saved from what the player posts.
 */
export function ExternalPlayerPage() {
  const titleId = useSelector(selectCurrentAnime)?.id;
  const fullscreen = useSelector(selectFullscreen);
  const { toggle: toggleFullScreen } = useFullScreen();
  const frameRef = useRef(null);

  const { data: link = '', error } = useRequest(titleId, (signal) => fetchEmbedLink(titleId, { signal }));
  useEffect(() => {
    if (error && !isAborted(error)) console.error('Не удалось получить ссылку на плеер источника:', error);
  }, [error]);

  useEmbeddedPlayerProgress(frameRef, titleId);

  const layer = fullscreen ? { top: 0, height: '100vh' } : { top: TITLE_BAR_HEIGHT, height: `calc(100vh - ${TITLE_BAR_HEIGHT}px)` };
  return (
    <div className="index-block page-player-kodik">
      {link !== '' && (
        <iframe
          ref={frameRef}
          className="iframe_player"
          title="Плеер источника"
          src={link}
          style={layer}
          allow="autoplay; fullscreen"
          allowFullScreen
          sandbox={FRAME_SANDBOX}
        />
      )}
      <div className="iframe_player_overlay" style={layer}>
        <div className="iframe_player_overlay_fullscreen" role="button" aria-label="Полный экран" onClick={toggleFullScreen} />
      </div>
    </div>
  );
}
