import { useState } from 'react';
import { setPersistentItem } from '../../persist/localStorageMirror.js';
import { ALT_CONNECTION_KEY, AUTOPLAY_NEXT_KEY, isAltConnectionOn, isAutoplayNextOn, isRichPresenceDisabled, PRESENCE_DISABLED_KEY } from '../../shared/userSettings.js';

const stateText = (on) => (on ? 'Включено' : 'Выключено');

/**
 * An on/off setting: `explanation` followed by the current value, and one button that
 * switches it, storing `onValue` or `offValue` under `storageKey`.
 */
function SwitchSetting({ explanation = '', storageKey, readOn, onValue, offValue }) {
  const [on, setOn] = useState(readOn);
  const switchTo = (next) => {
    setPersistentItem(storageKey, next ? onValue : offValue);
    setOn(next);
  };
  return (
    <>
      <p className="value-block">{`${explanation}Текущее значение: ${stateText(on)}`}</p>
      <button type="button" className="settings-value-button" onClick={() => switchTo(!on)}>
        {on ? 'Выключить' : 'Включить'}
      </button>
    </>
  );
}

/** Discord activity: switching off stores "true" and stops further updates; an activity already shown stays. */
export function DiscordSetting() {
  return <SwitchSetting storageKey={PRESENCE_DISABLED_KEY} readOn={() => !isRichPresenceDisabled()} onValue="" offValue="true" />;
}

/** The alternate connection, which the player's stream lookup passes on as its `alt` parameter. */
export function AltConnectionSetting() {
  return (
    <SwitchSetting
      explanation="Если включено, то в плеере будет использоваться альтернативное соединение. Используйте если испытываете проблемы с воспроизведением видео. "
      storageKey={ALT_CONNECTION_KEY}
      readOn={isAltConnectionOn}
      onValue="true"
      offValue=""
    />
  );
}

/** Going on to the next episode by itself when one ends; off until the user turns it on. */
export function AutoplayNextSetting() {
  return (
    <SwitchSetting
      explanation="Если включено, то в конце серии плеер через 10 секунд включит следующую серию в той же озвучке. "
      storageKey={AUTOPLAY_NEXT_KEY}
      readOn={isAutoplayNextOn}
      onValue="true"
      offValue=""
    />
  );
}
