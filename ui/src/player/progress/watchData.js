import { asInteger } from '../../shared/integer.js';

/** The agent the service is told the watch data comes from. */
export const WATCH_AGENT = 'Desktop App';
const UNNAMED_TITLE = '???';

/**
 * The text of one watch-data message on the events socket, members in the service's
 * order: the title id and the episode number as integers (0 when none), the translation's
 * title (left out when none), the position in whole seconds, the agent and the title's
 * Russian name ("???" when it has none).
 */
export function watchDataMessage({ titleId, episodeNumber, translation, time, titleName }) {
  const value = {
    anime_id: asInteger(titleId),
    episode: asInteger(episodeNumber),
    ...(translation === undefined || translation === null ? {} : { translation }),
    time: Math.round(time),
    agent: WATCH_AGENT,
    anime_title: titleName || UNNAMED_TITLE,
  };
  return JSON.stringify({ key: 'send_watch_data', value });
}
