import { useState } from 'react';
import { BottomRowControl } from '../controls/BottomRowControl.jsx';
import { usePlayerStore } from '../state/playerStore.js';
import { getSkipTime } from '../../shared/userSettings.js';

/**
 * The bottom row's jump forward by the "skipTime" setting, read once when the page opens,
 * from the latest position (read at the press: the button draws nothing that moves).
 */
export function ManualSkipButton({ seek }) {
  const store = usePlayerStore();
  const [jump] = useState(getSkipTime);
  return <BottomRowControl icon="fast_forward" text={`+${jump} (сек)`} onClick={() => seek(store.getState().position + jump)} />;
}
