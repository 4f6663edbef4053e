import { useId } from 'react';
import { useSelector } from 'react-redux';
import { currentOption } from '../state/playerState.js';
import { usePlayerState } from '../state/playerStore.js';
import { selectCurrentAnime, selectCurrentEpisode } from '../../store/selectors.js';
import { BottomRowControl } from './BottomRowControl.jsx';
import { Icon } from './Icon.jsx';
import { NextEpisodeControl } from './NextEpisodeControl.jsx';
import { LiveTimeDisplay, LiveTimeline, LiveVolumeControl } from './liveControls.jsx';

/** The settings button's badge for the current quality. */
export function qualityBadge(quality) {
  const lines = Number(quality?.quality);
  if (lines === 720 || lines === 1080) return 'HD';
  if (lines === 2160) return '4K';
  return undefined;
}

/**
 * The footer of the controls: volume, time and buttons; the timeline; the episode and
 * translation lists and the next-episode control. Each part reads the player's state it
 * draws itself; the footer only lays them out. `timelineMarks` are drawn in the
 * timeline, `timelineLabel` writes its hover time, and `bottomRowExtras` sit before the
 * next-episode control.
 */
export function Footer({ setVolume, seek, toggleMenu, toggleFullScreen, togglePictureInPicture, timelineMarks, timelineLabel, bottomRowExtras }) {
  const anime = useSelector(selectCurrentAnime);
  const episode = useSelector(selectCurrentEpisode);
  const badge = qualityBadge(usePlayerState(currentOption));
  const id = useId();

  return (
    <>
      <div className="video_container_footer_ui_shadow" />
      <div className="video_container_footer_ui">
        <div className="footer_ui_row">
          <div className="group">
            <LiveVolumeControl setVolume={setVolume} />
          </div>
          <div className="group group_center">
            <LiveTimeDisplay anime={anime} episode={episode} />
          </div>
          <div className="group group_right">
            <span id={`${id}-settings`} hidden>
              Настройки плеера
            </span>
            <button
              type="button"
              className="f_ui_btn settings_button"
              aria-labelledby={`${id}-settings ${id}-quality`}
              onClick={() => toggleMenu('menu')}
            >
              <Icon name="settings" />
              {badge && (
                <span className="settings_button_quality_text" id={`${id}-quality`}>
                  {badge}
                </span>
              )}
            </button>
            <button type="button" className="f_ui_btn no350" aria-label="Картинка в картинке" onClick={togglePictureInPicture}>
              <Icon name="picture_in_picture" />
            </button>
            <button type="button" className="f_ui_btn" aria-label="Полный экран" onClick={toggleFullScreen}>
              <Icon name="fullscreen" />
            </button>
          </div>
        </div>
        <div className="footer_ui_row">
          <LiveTimeline seek={seek} hoverLabel={timelineLabel}>
            {timelineMarks}
          </LiveTimeline>
        </div>
        <div className="footer_ui_row bottom_row">
          <div className="bottom_row_episodes_left">
            <BottomRowControl icon="horizontal_split" text="Сезоны и серии" onClick={() => toggleMenu('episodes')} />
            <BottomRowControl icon="language_japanese_kana" text="Озвучки" onClick={() => toggleMenu('translations')} />
          </div>
          <div className="bottom_row_episodes_left">
            {bottomRowExtras}
            <NextEpisodeControl />
          </div>
        </div>
      </div>
    </>
  );
}
