import { useRequest } from '../../api/useRequest.js';
import { WEBSITE_URL } from '../../config.js';
import { setRichPresence } from '../../shared/richPresence.js';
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

/** Page "index": the four fixed lists of the catalogue. */
export function HomePage() {
  const width = useWindowWidth();
  // Once per visit (a host call; strict mode's trial remount must not repeat it).
  useRequest('home page', () => setRichPresence('Смотрит аниме в 4К', `на ${websiteHost()}`));

  const columnsCount = columnsForWidth(width);
  return (
    <div className="index-block page-index">
      {HOME_LISTS.map((list) => (
        <HomeList key={list.number} {...list} columnsCount={columnsCount} />
      ))}
    </div>
  );
}
