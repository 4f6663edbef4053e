import { updateRichPresence } from '../host/presence.js';

export const PRESENCE_DISABLED_KEY = 'discord_rich_presence_disabled';

// The settings page stores "true" to switch presence off and empty text to switch it on.
export const isRichPresenceDisabled = () => (localStorage.getItem(PRESENCE_DISABLED_KEY) ?? '').length > 1;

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
