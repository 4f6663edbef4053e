import { useEffect } from 'react';
import { useSelector } from 'react-redux';
import { TitleCard } from '../../components/TitleCard/TitleCard.jsx';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { selectHomePageLists } from '../../store/selectors.js';
import { useHomeList } from './useHomeList.js';

const NO_TITLES = [];

/**
 * One list of the home page: its heading (with a spinner while it loads) and two rows of
 * cards. `onUnreachable(number, flag)` hears whether its request found no connection.
 */
export function HomeList({ number, heading, cacheFile, columnsCount, onUnreachable }) {
  const { busy, unreachable } = useHomeList({ number, heading, cacheFile });
  const animes = useSelector(selectHomePageLists).find((block) => block.title === heading)?.animes ?? NO_TITLES;

  useEffect(() => {
    onUnreachable?.(number, unreachable);
  }, [onUnreachable, number, unreachable]);

  return (
    <>
      <div className="index-page-block-title wl">
        {heading}
        {busy && <Loader />}
      </div>
      <div className="index-block-content">
        {animes.slice(0, columnsCount * 2).map((anime) => (
          <TitleCard key={anime.id} anime={anime} />
        ))}
      </div>
    </>
  );
}
