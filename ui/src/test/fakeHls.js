import { vi } from 'vitest';

/**
 * Stands in for the hls.js class: the same static tables (with hls.js's own values), the
 * methods the player calls as spies, and `emit(event, data)` to fire an engine event the
 * way hls.js calls its listeners. `FakeHls.instances` lists every instance made since the
 * last `FakeHls.reset()`; `FakeHls.supported` is what `isSupported()` answers.
 */
export class FakeHls {
  static instances = [];
  static supported = true;

  static Events = {
    MEDIA_ATTACHED: 'hlsMediaAttached',
    MANIFEST_PARSED: 'hlsManifestParsed',
    FRAG_LOADING: 'hlsFragLoading',
    FRAG_LOADED: 'hlsFragLoaded',
    FRAG_BUFFERED: 'hlsFragBuffered',
    ERROR: 'hlsError',
  };

  static ErrorTypes = {
    NETWORK_ERROR: 'networkError',
    MEDIA_ERROR: 'mediaError',
    KEY_SYSTEM_ERROR: 'keySystemError',
    MUX_ERROR: 'muxError',
    OTHER_ERROR: 'otherError',
  };

  static ErrorDetails = {
    BUFFER_FULL_ERROR: 'bufferFullError',
    BUFFER_STALLED_ERROR: 'bufferStalledError',
    FRAG_LOAD_ERROR: 'fragLoadError',
    MANIFEST_LOAD_ERROR: 'manifestLoadError',
  };

  static isSupported() {
    return FakeHls.supported;
  }

  static reset() {
    FakeHls.instances = [];
    FakeHls.supported = true;
  }

  constructor(config) {
    this.config = config;
    this.media = null;
    this.url = undefined;
    this.levels = []; // hls.js's levels: none until a playlist is parsed
    this.destroyed = false;
    this.listeners = new Map();
    this.on = vi.fn((event, listener) => {
      this.listeners.set(event, [...(this.listeners.get(event) ?? []), listener]);
    });
    this.loadSource = vi.fn((url) => {
      this.url = url;
    });
    this.attachMedia = vi.fn((media) => {
      this.media = media;
    });
    this.detachMedia = vi.fn(() => {
      this.media = null;
    });
    this.stopLoad = vi.fn();
    this.startLoad = vi.fn();
    this.recoverMediaError = vi.fn();
    this.swapAudioCodec = vi.fn();
    this.destroy = vi.fn(() => {
      this.destroyed = true;
      this.media = null;
      this.listeners.clear();
    });
    FakeHls.instances.push(this);
  }

  /** Fires an engine event at the listeners registered for it (none after destroy). */
  emit(event, data) {
    for (const listener of this.listeners.get(event) ?? []) listener(event, data);
  }

  /** How many listeners are registered, over all events. */
  get listenerCount() {
    return [...this.listeners.values()].reduce((sum, list) => sum + list.length, 0);
  }
}

/**
 * The video element methods jsdom does not implement, as spies: `play` resolves (or
 * rejects with `refusePlay`), `pause` and `load` do nothing. Restored after each test.
 */
export function stubMediaElement({ refusePlay } = {}) {
  const proto = window.HTMLMediaElement.prototype;
  return {
    play: vi.spyOn(proto, 'play').mockImplementation(() => (refusePlay ? Promise.reject(refusePlay) : Promise.resolve())),
    pause: vi.spyOn(proto, 'pause').mockImplementation(() => {}),
    load: vi.spyOn(proto, 'load').mockImplementation(() => {}),
  };
}
