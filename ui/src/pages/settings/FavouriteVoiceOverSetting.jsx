import { useEffect, useState } from 'react';
import { setPersistentItem } from '../../persist/localStorageMirror.js';
import { FAVOURITE_TRANSLATION_KEY } from '../../shared/userSettings.js';
import { suggestVoiceOvers } from './voiceOvers.js';

const storedFavourite = () => localStorage.getItem(FAVOURITE_TRANSLATION_KEY) ?? '';

/**
 * The voice-over the player picks by itself when a title offers it. Every keystroke is
 * stored; up to three known names containing the text are offered, and a click on one
 * takes it. While the field is empty, a new page query reads the stored value again.
 */
export function FavouriteVoiceOverSetting({ query }) {
  const [text, setText] = useState(storedFavourite);

  useEffect(() => {
    setText((current) => (current === '' ? storedFavourite() : current));
  }, [query]);

  const take = (name) => {
    setText(name);
    setPersistentItem(FAVOURITE_TRANSLATION_KEY, name);
  };

  return (
    <>
      <p className="value-block">Если вы укажите свою любимую озвучку, то плеер станет ее выбирать автоматически</p>
      <input
        className="settings-value-input search_input"
        type="text"
        placeholder="Начните писать"
        value={text}
        onChange={(event) => take(event.target.value)}
      />
      <div className="settings-horizontal-buttons">
        {suggestVoiceOvers(text).map((name) => (
          <button key={name} type="button" className="settings-value-button" onClick={() => take(name)}>
            {name}
          </button>
        ))}
      </div>
    </>
  );
}
