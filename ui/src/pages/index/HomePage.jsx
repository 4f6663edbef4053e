import { useCallback, useEffect, useState } from 'react';
import { useRequest } from '../../api/useRequest.js';
import { WEBSITE_URL } from '../../config.js';
import { setRichPresence } from '../../shared/richPresence.js';
import { ConnectionMessage } from '../../shell/ConnectionMessage/ConnectionMessage.jsx';
import { preloadPlayer, whenIdle } from '../playerChunk.js';
import { columnsForWidth } from './columnsForWidth.js';
import { HOME_LISTS } from './homeLists.js';
import { HomeList } from './HomeList.jsx';
import { useWindowWidth } from './useWindowWidth.js';

function websiteHost() {
  try {
    return new URL(WEBSITE_URL).hostname;
  } catch {
    return String(WEBSITE_URL);
  }
}

/**
 * Page "index": the four fixed lists of the catalogue. When a list could not be fetched
 * for lack of a connection, one message above the lists says so (their cached cards stay).
 */
export function HomePage() {
  const width = useWindowWidth();
  // Once per visit (a host call; strict mode's trial remount must not repeat it).
  useRequest('home page', () => setRichPresence('Смотрит аниме в 4К', `на ${websiteHost()}`));
  useEffect(() => whenIdle(preloadPlayer), []);

  const [unreachableLists, setUnreachableLists] = useState(() => new Set());
  const onUnreachable = useCallback((number, unreachable) => {
    setUnreachableLists((before) => {
      if (before.has(number) === unreachable) return before;
      const after = new Set(before);
      if (unreachable) after.add(number);
      else after.delete(number);
      return after;
    });
  }, []);

  const columnsCount = columnsForWidth(width);
  return (
    <div className="index-block page-index">
      {unreachableLists.size > 0 && <ConnectionMessage />}
      {HOME_LISTS.map((list) => (
        <HomeList key={list.number} {...list} columnsCount={columnsCount} onUnreachable={onUnreachable} />
      ))}
    </div>
  );
}
