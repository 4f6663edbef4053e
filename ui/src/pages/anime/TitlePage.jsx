import { useEffect, useRef, useState } from 'react';
import { useSelector } from 'react-redux';
import { altWebsiteTitleUrl } from '../../api/website.js';
import { FallbackImage } from '../../components/Picture/Picture.jsx';
import { pressable } from '../../components/pressable/pressable.js';
import { openPath } from '../../shared/links.js';
import { ConnectionMessage } from '../../shell/ConnectionMessage/ConnectionMessage.jsx';
import { stripMarkup } from '../../shared/text.js';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { selectCurrentAnime, selectInternetInfo } from '../../store/selectors.js';
import { ContinueButton } from './ContinueButton.jsx';
import { darken } from './darken.js';
import { EpisodeList } from './EpisodeList.jsx';
import { proxiedPoster } from './posterColour.js';
import { isRestrictedCountry } from './restrictedCountries.js';
import { usePosterColour } from './usePosterColour.js';
import { useEpisodes, useTitleLoading } from './useTitleLoading.js';
import './titlePage.css';

const POSTER_RATIO = [3, 4];
const genresText = (genres) => (Array.isArray(genres) ? genres.slice(0, 2).map((g) => g?.name).join('/') : '');
const yearOf = (season) => (typeof season === 'string' ? (season.split('_')[1] ?? '') : '');

/** Page "anime": one title over a background tinted with its poster's colour. */
export function TitlePage() {
  const anime = useSelector(selectCurrentAnime);
  const country = useSelector(selectInternetInfo)?.country;
  const posterRef = useRef(null);
  const [fullView, setFullView] = useState(false);
  const fullViewRef = useRef(null);
  // The keyboard follows the full view: into it when it opens, back to the poster when it closes.
  useEffect(() => {
    if (fullView) fullViewRef.current?.focus();
    else if (document.activeElement === fullViewRef.current) posterRef.current?.focus();
  }, [fullView]);

  const title = useTitleLoading();
  const { episodes, loading, unreachable } = useEpisodes(anime);
  const colour = usePosterColour(posterRef, anime?.poster);

  if (!anime) {
    return (
      <div className="immersive-list page-anime">
        <div className="immersive-list-placeholder">
          {title.unreachable ? <ConnectionMessage /> : <Loader size={77} color="#aaa" />}
        </div>
      </div>
    );
  }

  const poster = proxiedPoster(anime.poster);
  const top = darken(colour, 30);
  const blocked = anime.banned === true && isRestrictedCountry(country);

  return (
    <div className="immersive-list page-anime">
      <div className="immersive-list-bg" style={top ? { background: `linear-gradient(${top} 36%, #171717)` } : undefined} />
      <div
        className="immersive-list-anime-page-title-content"
        style={top ? { background: `linear-gradient(${top}, ${darken(colour, 33)})` } : undefined}
      >
        <div className="immersive-list-anime-page-title-content-column">
          <FallbackImage
            ref={posterRef}
            ratio={POSTER_RATIO}
            className="immersive-list-anime-poster"
            src={poster}
            crossOrigin="anonymous"
            // An image with an empty text could only be decoration, never a button.
            alt="Постер"
            {...pressable(() => setFullView(true), 'Постер во весь экран')}
          />
        </div>
        <div className="immersive-list-anime-page-title-content-column">
          <div className="title-content-tags">
            <span className="title-content-tags-uhd">{anime.uhd ? '4K' : 'HD'}</span>
            <span className="title-content-tags-tag">{genresText(anime.genres)}</span>
            <span className="title-content-tags-tag">{yearOf(anime.season)}</span>
          </div>
          <div className="title-content-title">{anime.titles?.russian ?? ''}</div>
          <div className="title-content-desc">{anime.description ? stripMarkup(anime.description) : 'Нет описания'}</div>
          <div className="horizontal_buttons">
            {blocked ? (
              <div className="ban_alert">Данное аниме недоступно для просмотра в России и странах СНГ</div>
            ) : (
              <>
                <ContinueButton anime={anime} />
                <button
                  type="button"
                  className="watch_button2"
                  onClick={() => openPath(altWebsiteTitleUrl(anime.id))}
                >
                  Открыть на сайте
                </button>
              </>
            )}
          </div>
        </div>
      </div>
      <div className="immersive-list-anime-page-episodes">
        {unreachable && episodes.length === 0 ? (
          <ConnectionMessage />
        ) : (
          <EpisodeList anime={anime} episodes={episodes} loading={loading} />
        )}
      </div>
      <div
        className={`immersive-list-anime-poster-full-view-cont${fullView ? '' : ' hidden'}`}
        {...pressable(() => setFullView(false), 'Закрыть постер')}
        // Hidden it is transparent and lets the pointer through: then it is no control at all.
        tabIndex={fullView ? 0 : -1}
        aria-hidden={!fullView}
        ref={fullViewRef}
      >
        <FallbackImage
          className="immersive-list-anime-poster-full-view"
          ratio={POSTER_RATIO}
          src={poster}
          crossOrigin="anonymous"
          alt=""
        />
      </div>
    </div>
  );
}
