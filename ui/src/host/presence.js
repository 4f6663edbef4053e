import { invoke } from './invoke.js';

/** Shows an activity in the user's Discord status; resolves with the host's answer. */
export const updateRichPresence = ({ details, stateText, largeImage }) =>
  invoke('update_rich_presence', { details, stateText, largeImage });
