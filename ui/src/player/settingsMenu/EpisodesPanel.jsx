import { useDispatch } from 'react-redux';
import { setCurrentEpisode } from '../../store/commonSlice.js';
import { useTitleSelection } from '../sources/useTitleSelection.js';
import { Badge } from './Badge.jsx';
import { episodeBadges } from './badges.js';
import { useAvailability } from './useAvailability.js';
import { pressable } from '../../components/pressable/pressable.js';

/**
 * The title's episodes (none while the store holds another title's); a click makes one
 * current (the translation stays) and keeps the list open.
 */
export function EpisodesPanel() {
  const dispatch = useDispatch();
  const { anime, episodes, episode: current, translation } = useTitleSelection();
  const availability = useAvailability(anime?.id);

  return episodes.map((episode, index) => {
    const picked = current !== undefined && episode.ID === current?.ID;
    const { uhd, fullHd } = episodeBadges(availability, translation?.title, episode);
    return (
      <div
        key={episode.ID ?? index}
        className={`button episode_button${picked ? ' active' : ''}`}
        {...pressable(() => dispatch(setCurrentEpisode(episode)))}
      >
        <div className="episode_button_image_block">
          <div className="episode_button_pre">{index + 1}</div>
          <div className="episode_button_image">
            <img src={episode.picture} alt="" />
            <div className="episode_button_image_tags">
              {uhd && <Badge uhd />}
              {fullHd && <Badge />}
            </div>
          </div>
        </div>
        <div className="episode_button_info">
          <p>{episode.number} эпизод</p>
          <p>{episode.season} сезон</p>
        </div>
        {picked && <div className="episode_button_picked">Выбрано</div>}
      </div>
    );
  });
}
