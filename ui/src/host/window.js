import { invoke } from './invoke.js';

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
