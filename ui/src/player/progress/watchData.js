/** The agent the service is told the watch data comes from. */
export const WATCH_AGENT = 'Desktop App';
const UNNAMED_TITLE = '???';

/**
 * The text of one watch-data message on the events socket, members in the service's
 * order: the title (0 when none), the episode number (0 when none), the translation's
 * title (left out when none), the position in whole seconds, the agent and the title's
 * Russian name ("???" when it has none).
 */
export function watchDataMessage({ titleId, episodeNumber, translation, time, titleName }) {
  const value = {
    anime_id: titleId ?? 0,
    episode: episodeNumber ?? 0,
    ...(translation === undefined || translation === null ? {} : { translation }),
    time: Math.round(time),
    agent: WATCH_AGENT,
    anime_title: titleName || UNNAMED_TITLE,
  };
  return JSON.stringify({ key: 'send_watch_data', value });
}
