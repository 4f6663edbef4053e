// The window messages the outside web player posts to the page that embeds it: objects
// { key, value }. Only these three keys, and the members named here, are relied on.

export const PLAYER_MESSAGE_KEYS = Object.freeze({
  time: 'kodik_player_time_update',
  duration: 'kodik_player_duration_update',
  episode: 'kodik_player_current_episode',
});

/** What the page knows before the embedded player has posted anything. */
export const initialPlayerState = () => ({ position: 0, duration: 0, episode: 1, translation: 'Русский' });

const seconds = (value) => {
  const number = Number(value);
  return Number.isFinite(number) ? number : undefined;
};

function episodeOf(value) {
  const episode = typeof value?.episode === 'string' && value.episode.trim() !== '' ? Number(value.episode) : value?.episode;
  const translation = value?.translation?.title;
  if (!Number.isInteger(episode) || episode < 0 || typeof translation !== 'string') return undefined;
  return { episode, translation };
}

/**
 * The change of the page state that a message's data asks for: `{ position }`,
 * `{ duration }` or `{ episode, translation }`; undefined for any other key and for
 * values that are not what the key promises (a time that is no number, an episode
 * without a translation title…), which change nothing.
 */
export function readPlayerMessage(data) {
  if (data === null || typeof data !== 'object') return undefined;
  switch (data.key) {
    case PLAYER_MESSAGE_KEYS.time: {
      const position = seconds(data.value);
      return position === undefined ? undefined : { position };
    }
    case PLAYER_MESSAGE_KEYS.duration: {
      const duration = seconds(data.value);
      return duration === undefined ? undefined : { duration };
    }
    case PLAYER_MESSAGE_KEYS.episode:
      return episodeOf(data.value);
    default:
      return undefined;
  }
}
