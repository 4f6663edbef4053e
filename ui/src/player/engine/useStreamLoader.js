import { useCallback, useEffect, useRef } from 'react';
import { useDispatch } from 'react-redux';
import { sameKey } from '../../api/useRequest.js';
import { setPlayerMessage } from '../../store/commonSlice.js';
import { streamProblem } from '../alerts/messages.js';
import { storedVolume } from '../../shared/userSettings.js';
import { StreamEngine } from './StreamEngine.js';

/**
 * Loads streams into the player's video element through one StreamEngine per visit,
 * destroyed when the page goes.
 *
 * `loadStream(url, key)` plays a URL found for `key` ([title id, episode number,
 * translation title]) and resolves with whether it was handed over. A URL that cannot
 * be played shows its message and loads nothing; when the stream on the element
 * belongs to another key (another episode or translation), that stream is taken off,
 * so it neither plays on nor reports its position under the new key. `playingKey`
 * names the key of the stream on the element (null when there is none).
 */
export function useStreamLoader(videoRef, { play, setVolume, setBufferMark, resetPosition, startFade }) {
  const dispatch = useDispatch();
  const engineRef = useRef(null);
  const playingKey = useRef(null);

  useEffect(() => {
    const engine = new StreamEngine(videoRef.current, {
      message: (text) => dispatch(setPlayerMessage(text)),
      play,
      bufferMark: setBufferMark,
    });
    engineRef.current = engine;
    return () => {
      engine.destroy();
      if (engineRef.current === engine) engineRef.current = null;
    };
  }, [videoRef, dispatch, play, setBufferMark]);

  const loadStream = useCallback(
    async (url, key) => {
      const engine = engineRef.current;
      if (!engine) return false;
      const problem = streamProblem(url);
      if (problem) {
        dispatch(setPlayerMessage(problem));
        if (playingKey.current !== null && !sameKey(playingKey.current, key)) {
          engine.unload();
          playingKey.current = null;
          resetPosition();
        }
        return false;
      }
      if (!(await engine.load(url))) return false;
      playingKey.current = key;
      setVolume(storedVolume());
      play();
      startFade();
      return true;
    },
    [dispatch, play, setVolume, resetPosition, startFade],
  );

  /** Drops a load still waiting for the engine: its list is no longer the current one. */
  const cancelPendingLoad = useCallback(() => engineRef.current?.supersede(), []);

  return { loadStream, cancelPendingLoad, playingKey };
}
