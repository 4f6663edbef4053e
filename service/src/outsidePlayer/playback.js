// Fake playback of the outside player stand-in. Served to the browser as a module
// (/outside-player/assets/playback.js) and imported by the service's tests, so what
// the tests check is what the embedded page runs. No imports, no DOM.
//
// It speaks the outside player's window-message protocol: every message is an
// object { key, value } posted to the page that embeds the player.

export const PLAYER_MESSAGES = Object.freeze({
  time: 'kodik_player_time_update',
  duration: 'kodik_player_duration_update',
  episode: 'kodik_player_current_episode',
  // Posted as the real player does; an embedding page that follows only the three above ignores them.
  play: 'kodik_player_play',
  pause: 'kodik_player_pause',
});

// Seconds are kept to the millisecond so that adding steps of 0.1 does not drift.
const toMillis = (seconds) => Math.round(seconds * 1000) / 1000;

/**
 * A player that "plays" by a timer. `config`: `episode` (first episode shown), `episodes`
 * (how many the title has), `translation` ({ id, title }), `start` and `duration`
 * (seconds), `interval` (ms between time updates), `step` (seconds played per update),
 * `autoplay`. `post(message)` sends one message; `onChange(state)` follows every change;
 * `every(ms, fn)` / `cancel(handle)` are the timer (setInterval by default).
 */
export function createPlayback(config, { post, onChange = () => {}, every = (ms, fn) => setInterval(fn, ms), cancel = (handle) => clearInterval(handle) }) {
  let episode = config.episode;
  let time = toMillis(config.start);
  let timer = null;

  const send = (key, value) => post({ key, value });
  const state = () => ({ episode, translation: config.translation.title, time, duration: config.duration, playing: timer !== null });
  const changed = () => onChange(state());

  function announce() {
    send(PLAYER_MESSAGES.episode, { episode, season: 1, translation: { id: config.translation.id, title: config.translation.title } });
    send(PLAYER_MESSAGES.duration, config.duration);
  }

  function pause() {
    if (timer === null) return;
    cancel(timer);
    timer = null;
    send(PLAYER_MESSAGES.pause, time);
    changed();
  }

  function tick() {
    time = Math.min(config.duration, toMillis(time + config.step));
    send(PLAYER_MESSAGES.time, time);
    if (time >= config.duration) pause();
    else changed();
  }

  function play() {
    if (timer !== null) return;
    if (time >= config.duration) time = 0;
    timer = every(config.interval, tick);
    send(PLAYER_MESSAGES.play, time);
    changed();
  }

  return {
    state,
    play,
    pause,
    toggle: () => (timer === null ? play() : pause()),
    /** Shows itself: the episode and translation, the duration, the start time when there is one, then plays if told to. */
    start() {
      announce();
      if (time > 0) send(PLAYER_MESSAGES.time, time);
      if (config.autoplay) play();
      else changed();
    },
    /** The next episode from its beginning (nothing after the last one). */
    nextEpisode() {
      if (episode >= config.episodes) return;
      episode += 1;
      time = 0;
      announce();
      send(PLAYER_MESSAGES.time, time);
      changed();
    },
    seek(seconds) {
      time = Math.max(0, Math.min(config.duration, toMillis(seconds)));
      send(PLAYER_MESSAGES.time, time);
      changed();
    },
  };
}
