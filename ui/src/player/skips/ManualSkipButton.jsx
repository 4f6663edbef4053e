import { useState } from 'react';
import { BottomRowControl } from '../controls/BottomRowControl.jsx';
import { getSkipTime } from '../../shared/userSettings.js';

/** The bottom row's jump forward by the "skipTime" setting, read once when the page opens. */
export function ManualSkipButton({ seek, time }) {
  const [jump] = useState(getSkipTime);
  return <BottomRowControl icon="fast_forward" text={`+${jump} (сек)`} onClick={() => seek(time + jump)} />;
}
