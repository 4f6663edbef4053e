import { useEffect, useLayoutEffect, useRef } from 'react';
import { useDispatch } from 'react-redux';
import { tellPlayerLeft } from '../../host/memory.js';
import { storedVolume } from '../../shared/userSettings.js';
import { setPlayerMessage } from '../../store/commonSlice.js';
import { MESSAGES, streamProblem } from '../alerts/messages.js';
import { playerActions } from '../state/playerState.js';
import { sameKey } from '../state/streamKey.js';
import { usePlayerState } from '../state/playerStore.js';
import { FAILURE } from './failures.js';
import { StreamEngine } from './StreamEngine.js';

const FAILURE_MESSAGES = { [FAILURE.network]: MESSAGES.networkError, [FAILURE.media]: MESSAGES.mediaError };

/**
 * Keeps the video element playing what the player's state asks for, through one
 * StreamEngine per visit (destroyed when the page goes, and the host told so, so that the
 * page process gives back what the visit's media freed).
 *
 * - `key` (what the page plays now, or null) goes into the state before anything is
 *   drawn for it; a stream of another key is taken off the element at once, so nothing
 *   of the previous episode or translation plays, or reports its position, under the new
 *   one. A new key says "Загрузка...".
 * - Each new `choice` of the state is loaded: its URL handed to the engine from its start
 *   position, or, for a URL that cannot be played, its message shown (a stream of the same
 *   key then stays on). The state learns that the stream is on when the engine has it.
 * - The engine tells the state when the element should play but stands still (no media
 *   yet, or a stall it works on), whatever the element itself reports, and when it gave the
 *   stream up: a refused address has its sources asked for once more, anything else stops
 *   with its message (shown while the state's `failure` lasts).
 */
export function useStreamLoader(store, key, { videoRef, play, setVolume, startFade }) {
  const dispatch = useDispatch();
  const engineRef = useRef(null);

  useEffect(() => {
    const engine = new StreamEngine(videoRef.current, {
      message: (text) => dispatch(setPlayerMessage(text)),
      play,
      bufferMark: (seconds) => store.dispatch(playerActions.bufferMarked(seconds)),
      waiting: (waiting) => store.dispatch(playerActions.stallSet(waiting)),
      failed: (kind) => {
        if (kind === FAILURE.gone) store.dispatch(playerActions.streamRefused());
        else store.dispatch(playerActions.streamFailed(FAILURE_MESSAGES[kind]));
      },
    });
    engineRef.current = engine;
    return () => {
      engine.destroy();
      if (engineRef.current === engine) engineRef.current = null;
      tellPlayerLeft();
    };
  }, [store, videoRef, dispatch, play]);

  // Before the page draws the new key: no event of the old stream may come in between.
  useLayoutEffect(() => {
    store.dispatch(playerActions.keyChanged(key));
    const engine = engineRef.current;
    engine?.supersede(); // a load still waiting belongs to the previous key
    const { stream } = store.getState();
    if (stream !== null && !sameKey(stream.key, key)) {
      engine?.unload();
      store.dispatch(playerActions.streamRemoved());
    }
    if (key !== null) dispatch(setPlayerMessage(MESSAGES.loading));
  }, [store, key, dispatch]);

  // A stream given up says why on the alert line too, whatever gave it up.
  const failure = usePlayerState((state) => state.failure);
  useEffect(() => {
    if (failure !== null) dispatch(setPlayerMessage(failure.message));
  }, [failure, dispatch]);

  const choice = usePlayerState((state) => state.choice);
  useEffect(() => {
    const engine = engineRef.current;
    if (choice === null || engine === null) return;
    const url = choice.option?.src;
    const problem = streamProblem(url);
    if (problem) {
      engine.supersede(); // a load still waiting for hls.js must not play under this message
      dispatch(setPlayerMessage(problem));
      return;
    }
    engine.load(url, { startAt: choice.startAt }).then((loaded) => {
      if (!loaded) return;
      store.dispatch(playerActions.streamAttached(choice));
      setVolume(storedVolume());
      play();
      startFade();
    });
  }, [store, choice, dispatch, play, setVolume, startFade]);
}
