import { useState } from 'react';
import { setPersistentItem } from '../../persist/localStorageMirror.js';
import { ALT_CONNECTION_KEY, isAltConnectionOn, isRichPresenceDisabled, PRESENCE_DISABLED_KEY } from '../../shared/userSettings.js';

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
