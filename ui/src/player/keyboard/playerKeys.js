import { useEffect, useRef } from 'react';
import { storedVolume } from '../../shared/userSettings.js';

const SEEK_STEP = 10;
const VOLUME_STEP = 5;

/**
 * What each key of the player does, by its value lower-cased ("а" is the Cyrillic
 * letter on the key of "f"). `player` gives the latest state and the operations.
 */
const KEY_ACTIONS = {
  escape: (p) => {
    if (p.fullscreen()) p.toggleFullScreen();
  },
  f: (p) => p.toggleFullScreen(),
  а: (p) => p.toggleFullScreen(),
  ' ': (p) => p.togglePlay(),
  arrowleft: (p) => p.seek(Math.max(p.position() - SEEK_STEP, 0)),
  arrowright: (p) => p.seek(Math.min(p.position() + SEEK_STEP, p.duration())),
  arrowup: (p) => p.setVolume(storedVolume() + VOLUME_STEP),
  arrowdown: (p) => p.setVolume(storedVolume() - VOLUME_STEP),
  m: (p) => p.setVolume(0),
};

/** The action of a key's value, or undefined for a key the player ignores. */
export const keyAction = (key) => KEY_ACTIONS[String(key).toLowerCase()];

/**
 * Listens to key releases in the whole window while the page is shown. A player key has
 * its default action prevented, shows the controls (`player.show`) and then acts.
 */
export function usePlayerKeys(player) {
  const latest = useRef(player);
  useEffect(() => {
    latest.current = player;
  });

  useEffect(() => {
    const onKeyUp = (event) => {
      const action = keyAction(event.key);
      if (!action) return;
      event.preventDefault();
      latest.current.show();
      action(latest.current);
    };
    window.addEventListener('keyup', onKeyUp);
    return () => window.removeEventListener('keyup', onKeyUp);
  }, []);
}
