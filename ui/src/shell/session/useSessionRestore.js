import { useCallback } from 'react';
import { useStore } from 'react-redux';
import { restoreSession } from './restoreSession.js';

/**
 * The session restore bound to the app's store, one stable function per store: run at
 * start, after the login screen has stored tokens and after a sign-in link.
 */
export function useSessionRestore() {
  const store = useStore();
  return useCallback(() => restoreSession(store), [store]);
}
