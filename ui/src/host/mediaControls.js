import { invoke } from './invoke.js';
import { listen } from './events.js';

/** The event that carries the desktop's media control requests to the page. */
export const MEDIA_CONTROLS_EVENT = 'media-controls://request';

/**
 * Tells the desktop's media controls what plays: `{ track, title, album, artist, artUrl,
 * duration, position, rate, playing, canGoNext }`, or null when nothing does any more (the
 * desktop then shows no player).
 */
export const updateMediaControls = (state) => invoke('plugin:media-controls|update', { state });

/**
 * Hands every request of the desktop's media controls to `onRequest`: `{ action, seekTime }`,
 * the action being "play", "pause", "seekto" or "nexttrack". Resolves to a function that stops
 * listening.
 */
export const listenToMediaControls = (onRequest) => listen(MEDIA_CONTROLS_EVENT, (event) => onRequest(event.payload));
