import { useDispatch } from 'react-redux';
import { setPlayerMessage } from '../../store/commonSlice.js';
import { playerActions } from '../state/playerState.js';
import { usePlayerStore, usePlayerState } from '../state/playerStore.js';
import { MESSAGES } from './messages.js';
import './streamFailure.css';

/**
 * What a stream the player gave up says, for as long as nothing plays: its message and
 * "Повторить", which looks the sources up again and plays on from where it stopped.
 */
export function StreamFailure() {
  const store = usePlayerStore();
  const dispatch = useDispatch();
  const failure = usePlayerState((state) => state.failure);
  if (failure === null) return null;

  const retry = () => {
    dispatch(setPlayerMessage(MESSAGES.loading));
    store.dispatch(playerActions.retryAsked());
  };
  return (
    <div className="player_failure" role="alert">
      <p className="player_failure_text">{failure.message}</p>
      <button type="button" className="player_failure_retry" onClick={retry}>
        Повторить
      </button>
    </div>
  );
}
