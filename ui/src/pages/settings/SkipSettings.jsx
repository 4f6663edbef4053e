import { useState } from 'react';
import { setPersistentItem } from '../../persist/localStorageMirror.js';
import { getSkipTime, SKIP_CATEGORY_KEY, SKIP_TIME_KEY, storedSkipCategory } from '../../shared/userSettings.js';

const CATEGORIES = [
  { value: 'none', label: 'Никакие' },
  { value: 'verified', label: 'Проверенные' },
  { value: 'all', label: 'Все' },
];

const labelOf = (category) => CATEGORIES.find(({ value }) => value === category).label;

/** Which skippable moments the player uses: none, the moderated ones, or all. A button stores its choice at once. */
export function SkipCategorySetting() {
  const [category, setCategory] = useState(storedSkipCategory);
  const choose = (value) => {
    setPersistentItem(SKIP_CATEGORY_KEY, value);
    setCategory(value);
  };
  return (
    <>
      <p className="value-block">{`Текущее значение: ${labelOf(category)}`}</p>
      <div className="settings-horizontal-buttons">
        {CATEGORIES.map(({ value, label }) => (
          <button key={value} type="button" className="settings-value-button" onClick={() => choose(value)}>
            {label}
          </button>
        ))}
      </div>
    </>
  );
}

/**
 * The jump of the player's manual skip button. Every change is stored as typed; the
 * player applies the bounds when it reads it. Emptied or 0, "0" is stored and the field
 * shows the jump the player will use, 80.
 */
export function SkipTimeSetting() {
  const [text, setText] = useState(() => String(getSkipTime()));
  const change = (event) => {
    const typed = event.target.value;
    const seconds = Number(typed);
    if (typed === '' || seconds === 0 || !Number.isFinite(seconds)) {
      setPersistentItem(SKIP_TIME_KEY, '0');
      setText(String(getSkipTime()));
      return;
    }
    setPersistentItem(SKIP_TIME_KEY, String(seconds));
    setText(typed);
  };
  return (
    <>
      <p className="value-block">Количество секунд на которое будет перематывать кнопка для самостоятельной перемотки опенинга</p>
      <input
        className="settings-value-input search_input"
        type="number"
        placeholder="Введите кол-во секунд"
        min={10}
        max={300}
        step={5}
        value={text}
        onChange={change}
      />
    </>
  );
}
