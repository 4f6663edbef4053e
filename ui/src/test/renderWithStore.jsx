import { render } from '@testing-library/react';
import { StrictMode } from 'react';
import { Provider } from 'react-redux';
import { PlayerStoreContext } from '../player/state/playerStore.js';
import { initialCommonState } from '../store/commonSlice.js';
import { createAppStore } from '../store/store.js';

/** A fresh store whose `common` fields start from the slice's initial state, overridden by `common`. */
export function storeWith(common = {}, { extraMiddleware = [] } = {}) {
  return createAppStore({
    preloadedState: { common: { common: { ...initialCommonState, ...common } } },
    extraMiddleware,
  });
}

/**
 * Renders `ui` inside a fresh store (in strict mode, as the app runs) whose `common`
 * fields start from `common`, and inside the player page's store `player` when given.
 * `actions` records every dispatched action of the app's store in order.
 */
export function renderWithStore(ui, { common = {}, player } = {}) {
  const actions = [];
  const recorder = () => (next) => (action) => {
    actions.push(action);
    return next(action);
  };
  const store = storeWith(common, { extraMiddleware: [recorder] });
  const result = render(
    <StrictMode>
      <Provider store={store}>{player ? <PlayerStoreContext.Provider value={player}>{ui}</PlayerStoreContext.Provider> : ui}</Provider>
    </StrictMode>,
  );
  return { ...result, store, actions, state: () => store.getState().common.common };
}

/** Actions as plain `[type, payload]` pairs, for comparing sequences. */
export const actionLog = (actions) => actions.map(({ type, payload }) => [type, payload]);
