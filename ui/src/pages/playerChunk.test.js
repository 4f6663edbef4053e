import { afterEach, describe, expect, it, vi } from 'vitest';
import { createPlayerPreload, wakeMediaEngine, whenIdle } from './playerChunk.js';

describe('loading the player ahead of need', () => {
  afterEach(() => vi.useRealTimers());

  it('loads the chunk once however often it is asked, and again only after a failure', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const load = vi.fn().mockRejectedValueOnce(new Error('offline')).mockResolvedValue(true);
    const preload = createPlayerPreload(load);

    await Promise.all([preload(), preload()]);
    expect(load).toHaveBeenCalledTimes(1);
    expect(console.error).toHaveBeenCalledTimes(1);

    await preload();
    await preload();
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('the real loader brings hls.js and asks what the engine can play', async () => {
    const isSupported = vi.fn(() => false);
    vi.doMock('hls.js', () => ({ default: { isSupported } }));
    const { preloadPlayer } = await import('./playerChunk.js?real');
    await preloadPlayer();
    expect(isSupported).toHaveBeenCalledTimes(1);
    vi.doUnmock('hls.js');
  });

  // A media source and an element that opens it when given its URL, as the browser does,
  // or never (`opens` false), as a stuck media pipeline does.
  function fakeMediaEngine({ opens }) {
    const buffers = [];
    let source = null;
    vi.stubGlobal(
      'MediaSource',
      class extends EventTarget {
        static isTypeSupported = () => true;
        constructor() {
          super();
          source = this;
        }
        addSourceBuffer(type) {
          buffers.push(type);
        }
      },
    );
    vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:source');
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    const video = {
      attached: null,
      set src(url) {
        this.attached = url;
        if (opens) queueMicrotask(() => source.dispatchEvent(new Event('sourceopen')));
      },
      addEventListener: () => {},
      removeAttribute(name) {
        if (name === 'src') this.attached = null;
      },
      load: vi.fn(),
    };
    return { buffers, revoke, video };
  }

  it('wakes the media engine with a media source of both kinds of buffer, and lets all of it go', async () => {
    const { buffers, revoke, video } = fakeMediaEngine({ opens: true });
    await wakeMediaEngine({ createElement: () => video });

    expect(buffers).toEqual(['video/mp4; codecs="avc1.64001f"', 'audio/mp4; codecs="mp4a.40.2"']);
    expect(video.attached).toBeNull();
    expect(video.load).toHaveBeenCalledTimes(1);
    expect(revoke).toHaveBeenCalledWith('blob:source');
  });

  it('gives the wake-up up when the media source does not open in time, and lets it go', async () => {
    vi.useFakeTimers();
    const { buffers, revoke, video } = fakeMediaEngine({ opens: false });
    const waking = wakeMediaEngine({ createElement: () => video }, { limitMs: 5000 });
    const outcome = expect(waking).rejects.toThrow('did not open within 5000 ms');
    await vi.advanceTimersByTimeAsync(5000);
    await outcome;

    expect(buffers).toEqual([]);
    expect(video.attached).toBeNull();
    expect(revoke).toHaveBeenCalledWith('blob:source');
    expect(vi.getTimerCount()).toBe(0);
  });

  it.each([
    ['with requestIdleCallback', true],
    ['without it', false],
  ])('runs the task when the browser is idle, %s, unless cancelled first', (_, idleApi) => {
    vi.useFakeTimers();
    const idle = [];
    if (idleApi) {
      vi.stubGlobal('requestIdleCallback', (task) => idle.push(task));
      vi.stubGlobal('cancelIdleCallback', (id) => idle.splice(id - 1, 1, null));
    } else {
      vi.stubGlobal('requestIdleCallback', undefined);
    }
    const run = () => (idleApi ? idle.forEach((task) => task?.()) : vi.runAllTimers());

    const kept = vi.fn();
    const dropped = vi.fn();
    whenIdle(kept);
    whenIdle(dropped)();
    expect(kept).not.toHaveBeenCalled();
    run();
    expect(kept).toHaveBeenCalledTimes(1);
    expect(dropped).not.toHaveBeenCalled();
  });
});
