import { useId } from 'react';
import { useDispatch } from 'react-redux';
import { addRecentSearch } from '../../shared/recentSearches.js';
import { stripMarkup } from '../../shared/text.js';
import { setCurrentAnime, setPage, setPageProps } from '../../store/commonSlice.js';
import { BackgroundPicture } from '../Picture/Picture.jsx';
import { pressable } from '../pressable/pressable.js';
import { cardPicture, cardTags } from './cardTags.js';
import './titleCard.css';

/** Opens a title: the title page starts empty and loads the record by id. */
function openTitle(dispatch, id) {
  dispatch(setCurrentAnime(undefined));
  dispatch(setPageProps({ id: Number(id) }));
  dispatch(setPage('anime'));
}

/**
 * One title in every list of the client: picture with tags, then name and synopsis. Each of
 * the two pressable parts is named by the words it shows, so that a person who speaks to the
 * computer can say what they see: the picture by the name and its tags, the text by itself.
 */
export function TitleCard({ anime }) {
  const dispatch = useDispatch();
  const id = useId();
  const name = anime.titles?.russian ?? '';
  const description = anime.description ? stripMarkup(anime.description) : 'Нет описания';

  const openFromPicture = () => {
    openTitle(dispatch, anime.id);
    addRecentSearch(Number(anime.id), name, anime.poster);
  };

  return (
    <div className="index-block-content-element">
      <div
        className="index-block-content-element-image"
        {...pressable(openFromPicture)}
        aria-labelledby={`${id}-name ${id}-tags`}
      >
        <div className="index-block-content-element-image-tags" id={`${id}-tags`}>
          {cardTags(anime).map((tag) => (
            <span key={tag.kind} className={`index-block-content-element-image-tag ${tag.kind}`}>
              {tag.text}
            </span>
          ))}
        </div>
        <BackgroundPicture className="index-block-content-element-image-img" url={cardPicture(anime)} />
      </div>
      <div className="index-block-content-element-info" {...pressable(() => openTitle(dispatch, anime.id))}>
        <div className="index-block-content-element-info-title" id={`${id}-name`}>
          {name}
        </div>
        <div className="index-block-content-element-info-desc">{description}</div>
      </div>
    </div>
  );
}
