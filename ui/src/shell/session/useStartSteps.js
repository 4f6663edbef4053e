import { useEffect, useRef } from 'react';
import { useStore } from 'react-redux';
import { readCookie } from '../../api/sessionCookies.js';
import { restoreLocalStorage } from '../../persist/localStorageMirror.js';
import { selectUserInfo } from '../../store/selectors.js';

/**
 * The root's start: the localStorage restore (not awaited), then the session restore
 * when nobody is in the store yet and a non-empty `refresh` cookie exists. Runs once
 * per mount, also under strict mode's trial remount.
 */
export function useStartSteps(restoreSession) {
  const store = useStore();
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    restoreLocalStorage().catch((error) => console.error('Restoring localStorage failed:', error));
    if (!selectUserInfo(store.getState()) && readCookie('refresh')) restoreSession();
  }, [store, restoreSession]);
}
