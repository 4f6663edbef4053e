import { useEffect } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { setPlayerMessage } from '../../store/commonSlice.js';
import { selectPlayerMessage } from '../../store/selectors.js';

export const ALERT_MS = 10_000;

/**
 * The player's message line. A message is cleared 10 s after it was set; a newer message
 * starts its own 10 s, so an earlier period never cuts a later message short.
 */
export function AlertLine() {
  const dispatch = useDispatch();
  const message = useSelector(selectPlayerMessage);

  useEffect(() => {
    if (!message) return undefined;
    const timer = setTimeout(() => dispatch(setPlayerMessage('')), ALERT_MS);
    return () => clearTimeout(timer);
  }, [message, dispatch]);

  return <div className={message ? 'player_alert' : 'player_alert hidden'}>{message}</div>;
}
