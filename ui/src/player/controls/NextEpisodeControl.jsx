import { useDispatch } from 'react-redux';
import { setCurrentEpisode } from '../../store/commonSlice.js';
import { useTitleSelection } from '../sources/useTitleSelection.js';
import { BottomRowControl } from './BottomRowControl.jsx';
import { findNextEpisode } from './nextEpisode.js';

/** Goes on to the next episode in the current translation, which stays; or says this is the last one. */
export function NextEpisodeControl() {
  const dispatch = useDispatch();
  const { episodes, episode, translation } = useTitleSelection();
  const next = findNextEpisode(episodes, episode, translation);
  if (!next) return <BottomRowControl text="Эта серия - последняя" />;
  return <BottomRowControl icon="skip_next" text={`${next.number} серия`} onClick={() => dispatch(setCurrentEpisode(next))} />;
}
