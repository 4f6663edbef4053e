// The player's engine (hls.js) comes in a chunk of its own. Fetched only with the first
// stream, it made the first episode of a run start about a second later than the next
// ones; so the home page asks for it once the browser is idle after drawing, and a watch
// button as soon as the pointer reaches it. Asking also wakes the engine's media support
// (the engine checks what it can play), which the first stream would otherwise wait for.
const loadEngine = () => import('hls.js').then((module) => module.default.isSupported());

/** `preload()` loads the chunk once; a failed load may be tried again by the next call. */
export function createPlayerPreload(load = loadEngine) {
  let loading = null;
  return function preload() {
    loading ??= load().catch((error) => {
      loading = null;
      console.error('the player could not be loaded ahead:', error);
    });
    return loading;
  };
}

export const preloadPlayer = createPlayerPreload();

/** Runs `task` when the browser is next idle; returns what cancels it. */
export function whenIdle(task) {
  if (typeof window.requestIdleCallback === 'function') {
    const id = window.requestIdleCallback(task, { timeout: 2000 });
    return () => window.cancelIdleCallback(id);
  }
  const id = setTimeout(task, 200);
  return () => clearTimeout(id);
}
