import { configureStore } from '@reduxjs/toolkit';
import { isAutomation } from '../host/automation.js';
import { commonReducer } from './commonSlice.js';

export function createAppStore({ preloadedState, extraMiddleware = [] } = {}) {
  return configureStore({
    reducer: { common: commonReducer },
    preloadedState,
    middleware: (getDefaultMiddleware) => getDefaultMiddleware().concat(extraMiddleware),
  });
}

/** End-to-end tests sign a user in through the store; normal runs never expose it. */
export function exposeStoreForAutomation(store) {
  if (isAutomation()) {
    window.__velmoraStore = store;
  }
}
