import { invoke } from './invoke.js';
import { listen } from './events.js';

// The UI lives in the host's only window.
const label = 'main';

export const minimize = () => invoke('plugin:window|minimize', { label });
export const toggleMaximize = () => invoke('plugin:window|toggle_maximize', { label });
export const unmaximize = () => invoke('plugin:window|unmaximize', { label });
export const close = () => invoke('plugin:window|close', { label });
export const isFullscreen = () => invoke('plugin:window|is_fullscreen', { label });

export function setFullscreen(value) {
  if (typeof value !== 'boolean') {
    return Promise.reject(new TypeError('setFullscreen needs true or false'));
  }
  return invoke('plugin:window|set_fullscreen', { label, value });
}

/** The event that tells the page the mini player went on (true) or off (false), whoever asked. */
export const MINI_PLAYER_EVENT = 'window://mini-player';

/** Turns the window's mini player on or off; resolves with whether it is on now. */
export function setMiniPlayer(on) {
  if (typeof on !== 'boolean') {
    return Promise.reject(new TypeError('setMiniPlayer needs true or false'));
  }
  return invoke('plugin:window|set_mini_player', { label, on });
}

/** Hands every change of the mini player to `onChange(on)`. Resolves to a function that stops listening. */
export const listenToMiniPlayer = (onChange) => listen(MINI_PLAYER_EVENT, (event) => onChange(event.payload === true));
