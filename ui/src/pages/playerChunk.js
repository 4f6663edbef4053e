// The player's engine (hls.js) comes in a chunk of its own. Fetched only with the first
// stream, it made the first episode of a run start about a second later than the next
// ones; so the home page asks for it once the browser is idle after drawing, and a watch
// button as soon as the pointer reaches it. Asking also wakes the browser's media engine,
// which the first stream would otherwise wait for: what it can play, and a media source
// with the buffers hls.js makes, opened on an element of its own and let go at once.
const VIDEO = 'video/mp4; codecs="avc1.64001f"';
const AUDIO = 'audio/mp4; codecs="mp4a.40.2"';
/** How long the media source may take to open before the wake-up is given up. */
export const SOURCE_OPEN_LIMIT_MS = 5000;

export async function wakeMediaEngine(doc = document, { limitMs = SOURCE_OPEN_LIMIT_MS } = {}) {
  if (typeof MediaSource !== 'function' || !MediaSource.isTypeSupported(VIDEO)) return;
  const source = new MediaSource();
  const video = doc.createElement('video');
  const url = URL.createObjectURL(source);
  let timer = null;
  try {
    await new Promise((resolve, reject) => {
      source.addEventListener('sourceopen', resolve, { once: true });
      video.addEventListener('error', () => reject(new Error('the media source did not open')), { once: true });
      timer = setTimeout(() => reject(new Error(`the media source did not open within ${limitMs} ms`)), limitMs);
      video.src = url;
    });
    source.addSourceBuffer(VIDEO);
    if (MediaSource.isTypeSupported(AUDIO)) source.addSourceBuffer(AUDIO);
  } finally {
    clearTimeout(timer);
    video.removeAttribute('src');
    video.load();
    URL.revokeObjectURL(url);
  }
}

const loadEngine = async () => {
  const { default: Hls } = await import('hls.js');
  if (Hls.isSupported()) await wakeMediaEngine();
};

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
