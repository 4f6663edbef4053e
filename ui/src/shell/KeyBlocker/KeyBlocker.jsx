import { useEffect } from 'react';

// The web view's own ways into its internals: the inspector (F12, Ctrl+Shift+I),
// its console and element picker (Ctrl+Shift+J, Ctrl+Shift+C) and the page source
// (Ctrl+U). Keys are matched by position (`code`), so a Russian layout is caught too.
const BLOCKED_SHORTCUTS = [
  { code: 'F12' },
  { code: 'KeyI', ctrl: true, shift: true },
  { code: 'KeyJ', ctrl: true, shift: true },
  { code: 'KeyC', ctrl: true, shift: true },
  { code: 'KeyU', ctrl: true, shift: false },
];

/** Whether a keydown event is one of the web view's developer-tool or page-source shortcuts. */
export function isBlockedShortcut(event) {
  return BLOCKED_SHORTCUTS.some(
    ({ code, ctrl, shift }) =>
      event.code === code &&
      (ctrl === undefined || event.ctrlKey === ctrl) &&
      (shift === undefined || event.shiftKey === shift),
  );
}

/** Suppresses the web view's context menu and its developer shortcuts for the whole document. Renders nothing. */
export function KeyBlocker() {
  useEffect(() => {
    const blockMenu = (event) => event.preventDefault();
    const blockKeys = (event) => {
      if (isBlockedShortcut(event)) event.preventDefault();
    };
    // Capture phase: nothing in the page can stop the event before it is blocked.
    window.addEventListener('contextmenu', blockMenu, true);
    window.addEventListener('keydown', blockKeys, true);
    return () => {
      window.removeEventListener('contextmenu', blockMenu, true);
      window.removeEventListener('keydown', blockKeys, true);
    };
  }, []);
  return null;
}
