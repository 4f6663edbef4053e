import { useDispatch } from 'react-redux';
import { BackgroundPicture } from '../../components/Picture/Picture.jsx';
import { pressable } from '../../components/pressable/pressable.js';
import { addRecentSearch, removeRecentSearch } from '../../shared/recentSearches.js';
import { setCurrentAnime, setPage, setPageProps } from '../../store/commonSlice.js';

/** The titles opened lately, newest first: open one, or drop it from the list. */
export function RecentList({ entries, setEntries }) {
  const dispatch = useDispatch();
  const open = (entry) => {
    dispatch(setCurrentAnime(undefined));
    dispatch(setPageProps({ id: entry.anime_id }));
    dispatch(setPage('anime'));
    addRecentSearch(Number(entry.anime_id), entry.title ?? '', entry.pic);
  };
  const remove = (entry) => {
    const id = Number(entry.anime_id);
    removeRecentSearch(id);
    setEntries((list) => list.filter((other) => Number(other.anime_id) !== id));
  };

  return (
    <div className="search_recent">
      {entries.map((entry) => (
        <div key={entry.anime_id} className="search_recent_element">
          <div className="search_recent_element_left" {...pressable(() => open(entry), entry.title)}>
            <BackgroundPicture className="search_recent_element_pic" url={entry.pic} />
            <div className="search_recent_element_title">{entry.title}</div>
          </div>
          <button
            type="button"
            className="search_recent_element_delete"
            aria-label={`Убрать из недавних: ${entry.title}`}
            onClick={() => remove(entry)}
          >
            <span className="material-symbols-rounded" aria-hidden="true">
              close
            </span>
          </button>
        </div>
      ))}
    </div>
  );
}
