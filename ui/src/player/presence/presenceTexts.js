import { setRichPresence } from '../../shared/richPresence.js';

const NAME_LENGTH = 32;

/** The Discord status texts of what the player plays. */
export function presenceTexts(anime, episode, translation) {
  const name = Array.from(anime?.titles?.russian ?? '').slice(0, NAME_LENGTH).join('');
  return {
    details: `Смотрит ${name}${anime?.uhd === true ? ' в 4К' : ''}`,
    state: `${episode?.number} серия (${translation?.title})`,
  };
}

/** Shows the episode in the Discord status (unless switched off); never rejects. */
export function showInPresence(anime, episode, translation) {
  const { details, state } = presenceTexts(anime, episode, translation);
  return setRichPresence(details, state);
}
