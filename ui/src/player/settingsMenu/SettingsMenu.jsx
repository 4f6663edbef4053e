import { pressable } from '../../components/pressable/pressable.js';
import { Icon } from '../controls/Icon.jsx';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { currentOption, currentQualities, playerActions, sameOption } from '../state/playerState.js';
import { usePlayerState, usePlayerStore } from '../state/playerStore.js';
import { qualityLabel } from '../sources/qualities.js';
import { EpisodesPanel } from './EpisodesPanel.jsx';
import { TranslationsPanel } from './TranslationsPanel.jsx';

export const SPEEDS = [0.25, 0.5, 1, 1.25, 1.5, 2];

// Panels sized by a class of their own; "menu" and "test" keep the default size.
const SIZED_PANELS = new Set(['speed', 'quality', 'other', 'episodes', 'translations']);
// Panels opened from the footer stand alone: no way back to the main menu.
const WITHOUT_BACK = new Set(['menu', 'episodes', 'translations']);

function Entry({ icon, text, onClick, className = 'button' }) {
  return (
    <div className={className} {...pressable(onClick)}>
      {icon && <Icon name={icon} />}
      <p>{text}</p>
    </div>
  );
}

function MainPanel({ open }) {
  return (
    <>
      <Entry icon="slow_motion_video" text="Скорость воспроизведения" onClick={() => open('speed')} />
      <Entry icon="high_quality" text="Качество" onClick={() => open('quality')} />
      <Entry icon="more_horiz" text="Остальное" onClick={() => open('other')} />
    </>
  );
}

function SpeedPanel({ speed, setSpeed, close }) {
  return SPEEDS.map((value) => (
    <Entry
      key={value}
      className={value === speed ? 'button active' : 'button'}
      text={String(value)}
      onClick={() => {
        setSpeed(value);
        close();
      }}
    />
  ));
}

const looksUp = (state) => state.key !== null;

/**
 * The options of the current episode and translation, the current one marked. While the
 * list of what is current now is on its way, a loader: never the previous episode's options.
 */
function QualityPanel({ close }) {
  const store = usePlayerStore();
  const qualities = usePlayerState(currentQualities);
  const current = usePlayerState(currentOption);
  const lookingUp = usePlayerState(looksUp);
  if (qualities === undefined) return lookingUp ? <Loader /> : null;
  return qualities.map((option, index) => (
    <div
      key={`${option.src}-${index}`}
      className={`qua_button button${sameOption(option, current) ? ' active' : ''}`}
      {...pressable(() => {
        store.dispatch(playerActions.qualityPicked(option));
        close();
      })}
    >
      <p>{qualityLabel(option.quality)}</p>
      {Array.isArray(option.tags) && option.tags.length > 0 && (
        <div className="tags">
          {option.tags.map((tag, i) => (
            <p key={i}>{tag}</p>
          ))}
        </div>
      )}
    </div>
  ));
}

/**
 * The pop-up panel of the player: main menu, speed, quality, further entries, and the
 * episode and translation lists. `settingsMenuState` names the open panel (empty: closed).
 */
export function SettingsMenu({ settingsMenuState, setSettingsMenuState, uiOpacity, speed, setSpeed }) {
  if (!settingsMenuState) return null;
  const panel = settingsMenuState;
  const open = (name) => setSettingsMenuState(name);
  const close = () => setSettingsMenuState('');

  return (
    <>
      <div className="video_obj_close" {...pressable(close, 'Закрыть меню')} />
      <div className={`settings video_obj${SIZED_PANELS.has(panel) ? ` ${panel}` : ''}`} style={{ opacity: uiOpacity }}>
        {!WITHOUT_BACK.has(panel) && <Entry className="button title_button" icon="arrow_back" text="Назад" onClick={() => open('menu')} />}
        <div className={`video_obj_content${panel === 'menu' ? ' menu' : ''}`}>
          {panel === 'menu' && <MainPanel open={open} />}
          {panel === 'speed' && <SpeedPanel speed={speed} setSpeed={setSpeed} close={close} />}
          {panel === 'quality' && <QualityPanel close={close} />}
          {panel === 'other' && <Entry icon="deployed_code_account" text="Информация для разработчиков" onClick={() => open('test')} />}
          {panel === 'episodes' && <EpisodesPanel />}
          {panel === 'translations' && <TranslationsPanel />}
        </div>
      </div>
    </>
  );
}
