import { useDispatch } from 'react-redux';
import { setCurrentTranslation } from '../../store/commonSlice.js';
import { useTitleSelection } from '../sources/useTitleSelection.js';
import { episodeTranslations, rememberTranslation, sortTranslations } from '../sources/translations.js';
import { Badge } from './Badge.jsx';
import { translationBadges } from './badges.js';
import { useAvailability } from './useAvailability.js';
import { pressable } from '../../components/pressable/pressable.js';

/**
 * The current episode's translations in player order (none while the episode is another
 * title's); a click makes one current and remembers it for the title.
 */
export function TranslationsPanel() {
  const dispatch = useDispatch();
  const { anime, episode, translation: current } = useTitleSelection();
  const availability = useAvailability(anime?.id);
  const translations = sortTranslations(episodeTranslations(episode));

  const pick = (translation) => {
    dispatch(setCurrentTranslation(translation));
    rememberTranslation(episode?.anime_id ?? 0, translation.title);
  };

  return translations.map((translation, index) => {
    const picked = current !== undefined && translation.title === current?.title;
    const { uhd, fullHd } = translationBadges(availability, translation.title);
    return (
      <div key={`${translation.title}-${index}`} className={`button episode_button${picked ? ' active' : ''}`} {...pressable(() => pick(translation))}>
        <div className="episode_button_info">
          <div className="episode_button_info_title_block">
            <p className="episode_button_info_title">{translation.title}</p>
            <div className="episode_button_info_tags">
              {uhd && (
                <Badge uhd>
                  <span className="episode_button_info_tag_innertag">PREMIUM</span>
                </Badge>
              )}
              {fullHd && <Badge />}
            </div>
          </div>
          <p>{translation.note === 'subtitles' ? 'Субтитры' : 'Озвучка'}</p>
        </div>
        {picked && <div className="episode_button_picked">Выбрано</div>}
      </div>
    );
  });
}
