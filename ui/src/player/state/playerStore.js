import { createContext, useContext, useSyncExternalStore } from 'react';
import { isAutomation } from '../../host/automation.js';
import { initialPlayerState, playerReducer } from './playerState.js';

/**
 * The player page's state for one visit: `getState()` is always the latest (timers and
 * handlers read it there, not from copies), `dispatch(action)` runs the reducer and tells
 * the subscribers when something changed.
 */
export function createPlayerStore({ volume }) {
  let state = initialPlayerState({ volume });
  const listeners = new Set();
  return {
    getState: () => state,
    dispatch(action) {
      const next = playerReducer(state, action);
      if (next === state) return;
      state = next;
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

export const PlayerStoreContext = createContext(null);

/** The player page's store, for the page's parts. */
export function usePlayerStore() {
  const store = useContext(PlayerStoreContext);
  if (store === null) throw new Error('usePlayerStore needs the player page around it');
  return store;
}

/** What `select` reads from the player's state; the component draws again when it changes. */
export function usePlayerState(select) {
  const store = usePlayerStore();
  return useSyncExternalStore(store.subscribe, () => select(store.getState()));
}

/** End-to-end tests read the player's state; normal runs never expose it. Returns the undo. */
export function exposePlayerForAutomation(store) {
  if (!isAutomation()) return () => {};
  window.__velmoraPlayer = store;
  return () => {
    if (window.__velmoraPlayer === store) delete window.__velmoraPlayer;
  };
}
