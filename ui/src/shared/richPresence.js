import { updateRichPresence } from '../host/presence.js';
import { isRichPresenceDisabled } from './userSettings.js';

/** Shows `details` and `state` in the Discord status unless the user switched presence off. Never rejects. */
export async function setRichPresence(details, state) {
  if (isRichPresenceDisabled()) return;
  try {
    const answer = await updateRichPresence({ details, stateText: state, largeImage: 'your_image_key' });
    console.log(answer);
  } catch (error) {
    console.error('Ошибка обновления Rich Presence:', error);
  }
}
