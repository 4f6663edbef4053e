/** The event the page process's module of the host listens for on the window. */
export const PLAYER_LEFT_EVENT = 'velmora-player-left';

/**
 * Tells the page process that the player was left: a little later it hands the memory that
 * the player's media freed back to the system, which the process would otherwise keep.
 */
export const tellPlayerLeft = () => window.dispatchEvent(new Event(PLAYER_LEFT_EVENT));
