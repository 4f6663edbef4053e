import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../../test/deferred.js';
import { FakeHls, stubMediaElement } from '../../test/fakeHls.js';
import { HLS_CONFIG } from './hlsConfig.js';
import { StreamEngine } from './StreamEngine.js';

const { Events, ErrorTypes, ErrorDetails } = FakeHls;
const HLS_URL = 'https://cdn.example/ep1/master.m3u8';

function setUp({ loadHls = async () => FakeHls } = {}) {
  const video = document.createElement('video');
  const events = { message: vi.fn(), play: vi.fn(), bufferMark: vi.fn(), waiting: vi.fn(), failed: vi.fn() };
  const engine = new StreamEngine(video, events, { loadHls });
  return { video, events, engine };
}

/** The element starts playing, as it says with its event. */
function plays(video) {
  Object.defineProperty(video, 'paused', { value: false, configurable: true });
  video.dispatchEvent(new Event('play'));
}

beforeEach(() => {
  FakeHls.reset();
  stubMediaElement();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
});

describe('StreamEngine loading', () => {
  it('creates one engine with the player configuration and reuses it for later streams', async () => {
    const { engine, video } = setUp();
    await engine.load(HLS_URL);
    await engine.load('https://cdn.example/ep2/master.m3u8');

    expect(FakeHls.instances).toHaveLength(1);
    const [hls] = FakeHls.instances;
    expect(hls.config).toMatchObject(HLS_CONFIG);
    // Listeners are registered once, when the engine is made.
    expect(hls.on.mock.calls.map(([event]) => event).sort()).toEqual(Object.values(Events).sort());
    expect(hls.loadSource.mock.calls).toEqual([[HLS_URL], ['https://cdn.example/ep2/master.m3u8']]);
    // The second stream is attached afresh: detached first, then attached again.
    expect(hls.detachMedia).toHaveBeenCalledTimes(1);
    expect(hls.attachMedia.mock.calls).toEqual([[video], [video]]);
  });

  // The engine always loads a stream from its beginning: begun at the position, the browser
  // drops every audio frame appended later for a time before it, and a seek back never ends.
  it.each([
    ['a playlist', HLS_URL, 'https://cdn.example/ep2/master.m3u8'],
    ['a file the element plays', 'https://cdn.example/ep.mp4', 'https://cdn.example/ep2.mp4'],
  ])('%s starts at the asked position once its duration is known; a later load drops that wish', async (_, url, next) => {
    const { engine, video } = setUp();
    await engine.load(url, { startAt: 95 });
    expect(video.currentTime).toBe(0);
    video.dispatchEvent(new Event('loadedmetadata'));
    expect(video.currentTime).toBe(95);
    expect(FakeHls.instances.map((hls) => hls.config.startPosition)).toEqual(FakeHls.instances.map(() => undefined));

    await engine.load(next, { startAt: 40 });
    await engine.load(url);
    video.currentTime = 3;
    video.dispatchEvent(new Event('loadedmetadata'));
    expect(video.currentTime).toBe(3);
  });

  it.each([
    ['a URL ending in ".mp4" goes to the element', 'https://cdn.example/ep.mp4', 'element'],
    ['a URL ending in "mp4" without a dot goes to the element', 'https://cdn.example/files/mp4', 'element'],
    ['a query after ".mp4" goes to the engine', 'https://cdn.example/ep.mp4?token=1', 'engine'],
    ['a playlist goes to the engine', HLS_URL, 'engine'],
  ])('%s', async (_, url, where) => {
    const { engine, video } = setUp();
    await expect(engine.load(url)).resolves.toBe(true);
    if (where === 'element') {
      expect(video.getAttribute('src')).toBe(url);
      expect(FakeHls.instances).toEqual([]);
    } else {
      expect(video.hasAttribute('src')).toBe(false);
      expect(FakeHls.instances[0].loadSource).toHaveBeenCalledWith(url);
      expect(FakeHls.instances[0].attachMedia).toHaveBeenCalledWith(video);
    }
  });

  it('a plain file after a playlist takes the engine off the element first', async () => {
    const { engine, video } = setUp();
    await engine.load(HLS_URL);
    const [hls] = FakeHls.instances;
    await engine.load('https://cdn.example/ep.mp4');
    expect(hls.stopLoad).toHaveBeenCalled();
    expect(hls.media).toBeNull();
    expect(video.getAttribute('src')).toBe('https://cdn.example/ep.mp4');
  });

  it.each([
    ['plays the playlist itself when the element can', 'maybe', HLS_URL],
    ['plays nothing when the element cannot', '', null],
  ])('without engine support it %s', async (_, canPlay, src) => {
    FakeHls.supported = false;
    const { engine, video } = setUp();
    vi.spyOn(video, 'canPlayType').mockReturnValue(canPlay);
    await expect(engine.load(HLS_URL)).resolves.toBe(true);
    expect(video.getAttribute('src')).toBe(src);
    expect(FakeHls.instances).toEqual([]);
    expect(video.canPlayType).toHaveBeenCalledWith('application/vnd.apple.mpegurl');
  });

  it('only the latest load is applied while hls.js is still arriving, and none after destroy', async () => {
    const arriving = deferred();
    const { engine } = setUp({ loadHls: () => arriving.promise });
    const first = engine.load('https://cdn.example/old.m3u8');
    const second = engine.load('https://cdn.example/new.m3u8');
    arriving.resolve(FakeHls);
    await expect(first).resolves.toBe(false);
    await expect(second).resolves.toBe(true);
    expect(FakeHls.instances[0].loadSource.mock.calls).toEqual([['https://cdn.example/new.m3u8']]);

    const late = deferred();
    const gone = setUp({ loadHls: () => late.promise });
    const pending = gone.engine.load(HLS_URL);
    gone.engine.destroy();
    late.resolve(FakeHls);
    await expect(pending).resolves.toBe(false);
    expect(FakeHls.instances).toHaveLength(1);
  });

  it('unload takes the stream off the element and stops the engine', async () => {
    const { engine, video } = setUp();
    await engine.load(HLS_URL);
    const [hls] = FakeHls.instances;
    engine.unload();
    expect(hls.stopLoad).toHaveBeenCalled();
    expect(hls.media).toBeNull();
    expect(video.pause).toHaveBeenCalled();

    await engine.load('https://cdn.example/ep.mp4');
    engine.unload();
    expect(video.hasAttribute('src')).toBe(false);
    expect(video.load).toHaveBeenCalled();
  });
});

describe('StreamEngine events', () => {
  async function loaded() {
    const setup = setUp();
    await setup.engine.load(HLS_URL);
    return { ...setup, hls: FakeHls.instances[0] };
  }

  it('asks the element to play once attached and passes on the target buffer time of each fragment', async () => {
    const { hls, events } = await loaded();
    hls.emit(Events.MEDIA_ATTACHED, {});
    hls.emit(Events.FRAG_LOADING, { targetBufferTime: 42.5 });
    hls.emit(Events.FRAG_LOADING, { targetBufferTime: null });
    hls.emit(Events.MANIFEST_PARSED, { levels: [{}, {}, {}] });
    expect(events.play).toHaveBeenCalledTimes(1);
    expect(events.bufferMark.mock.calls).toEqual([[42.5], [0]]);
    expect(console.log).toHaveBeenCalledWith(expect.stringContaining('3'));
  });

  it('fatal media errors: recovered, then recovered with the audio codec swapped, then the stream is given up', async () => {
    const { hls, events, engine, video } = await loaded();
    const data = { type: ErrorTypes.MEDIA_ERROR, details: 'bufferAppendError', fatal: true };
    hls.emit(Events.ERROR, data);
    expect(events.message.mock.calls).toEqual([['Произошла ошибка загрузки.']]);
    expect(console.error).toHaveBeenCalledWith('Media error', data);
    expect(hls.recoverMediaError).toHaveBeenCalledTimes(1);
    expect(hls.swapAudioCodec).not.toHaveBeenCalled();

    hls.emit(Events.ERROR, data);
    expect(hls.swapAudioCodec).toHaveBeenCalledTimes(1);
    expect(hls.recoverMediaError).toHaveBeenCalledTimes(2);
    expect(hls.swapAudioCodec.mock.invocationCallOrder[0]).toBeLessThan(hls.recoverMediaError.mock.invocationCallOrder[1]);
    expect(events.failed).not.toHaveBeenCalled();

    // However often hls.js reports it again, no third recovery: the stream stops.
    hls.emit(Events.ERROR, data);
    hls.emit(Events.ERROR, data);
    expect(hls.recoverMediaError).toHaveBeenCalledTimes(2);
    expect(events.failed.mock.calls).toEqual([['media'], ['media']]);
    expect(hls.stopLoad).toHaveBeenCalled();
    expect(video.pause).toHaveBeenCalled();
    expect(hls.destroy).not.toHaveBeenCalled();

    // The count is the stream's: the next one is recovered again.
    await engine.load('https://cdn.example/ep2/master.m3u8');
    hls.emit(Events.ERROR, data);
    expect(hls.recoverMediaError).toHaveBeenCalledTimes(3);
  });

  it.each([
    ['403', 403, 'gone'],
    ['404', 404, 'gone'],
    ['410', 410, 'gone'],
  ])('a playlist or segment refused with %s gives the stream up at once, without a retry', async (_, code, kind) => {
    const { hls, events, video } = await loaded();
    vi.useFakeTimers();
    hls.emit(Events.ERROR, { type: ErrorTypes.NETWORK_ERROR, details: ErrorDetails.MANIFEST_LOAD_ERROR, fatal: true, response: { code } });
    expect(events.failed.mock.calls).toEqual([[kind]]);
    expect(hls.stopLoad).toHaveBeenCalled();
    expect(video.pause).toHaveBeenCalled();
    // The element attached after the refusal came is not asked to play.
    hls.emit(Events.MEDIA_ATTACHED, {});
    expect(events.play).not.toHaveBeenCalled();
    vi.advanceTimersByTime(60 * 60 * 1000);
    expect(hls.loadSource).toHaveBeenCalledTimes(1);
    expect(hls.startLoad).not.toHaveBeenCalled();
  });

  it.each([
    ['a refused file', 4, 'gone'],
    ['a file the element cannot decode', 3, 'media'],
  ])('%s the element plays itself gives the stream up', async (_, code, kind) => {
    const { engine, events, video } = setUp();
    await engine.load('https://cdn.example/ep.mp4');
    Object.defineProperty(video, 'error', { value: { code }, configurable: true });
    video.dispatchEvent(new Event('error'));
    expect(events.failed.mock.calls).toEqual([[kind]]);
    expect(video.pause).toHaveBeenCalled();
  });

  it('any other fatal error destroys the engine and gives the stream up; the next stream gets a new engine', async () => {
    const { hls, events, engine, video } = await loaded();
    hls.emit(Events.ERROR, { type: ErrorTypes.MUX_ERROR, details: 'internalException', fatal: true });
    expect(hls.destroy).toHaveBeenCalledTimes(1);
    expect(events.failed.mock.calls).toEqual([['media']]);
    expect(video.pause).toHaveBeenCalled();

    await engine.load('https://cdn.example/ep2/master.m3u8');
    expect(FakeHls.instances).toHaveLength(2);
    const fresh = FakeHls.instances[1];
    expect(fresh.loadSource).toHaveBeenCalledWith('https://cdn.example/ep2/master.m3u8');
    expect(fresh.attachMedia).toHaveBeenCalledWith(video);
    expect(fresh.listenerCount).toBe(Object.keys(Events).length);
  });

  it('a non-fatal full buffer stops loading, then after 500 ms loads again and plays', async () => {
    const { hls, events } = await loaded();
    vi.useFakeTimers();
    hls.emit(Events.ERROR, { type: ErrorTypes.MEDIA_ERROR, details: ErrorDetails.BUFFER_FULL_ERROR, fatal: false });
    expect(console.warn).toHaveBeenCalledWith('Buffer full error encountered, attempting to recover');
    expect(hls.stopLoad).toHaveBeenCalledTimes(1);

    vi.advanceTimersByTime(499);
    expect(hls.startLoad).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(hls.startLoad).toHaveBeenCalledTimes(1);
    expect(events.play).toHaveBeenCalledTimes(1);
    expect(events.message).not.toHaveBeenCalled();
  });

  it('a full buffer without an element, and other non-fatal errors, are left alone', async () => {
    const { hls, events } = await loaded();
    vi.useFakeTimers();
    hls.emit(Events.ERROR, { type: ErrorTypes.NETWORK_ERROR, details: ErrorDetails.FRAG_LOAD_ERROR, fatal: false });
    hls.media = null;
    hls.emit(Events.ERROR, { type: ErrorTypes.MEDIA_ERROR, details: ErrorDetails.BUFFER_FULL_ERROR, fatal: false });
    vi.runAllTimers();
    expect(hls.stopLoad).not.toHaveBeenCalled();
    expect(hls.startLoad).not.toHaveBeenCalled();
    expect(events.message).not.toHaveBeenCalled();
    expect(console.error).toHaveBeenCalledTimes(2); // each error's data, nothing more
  });

  it('destroy releases the engine and a pending buffer reset', async () => {
    const { hls, events, engine } = await loaded();
    vi.useFakeTimers();
    hls.emit(Events.ERROR, { type: ErrorTypes.MEDIA_ERROR, details: ErrorDetails.BUFFER_FULL_ERROR, fatal: false });
    expect(vi.getTimerCount()).toBe(1);

    engine.destroy();
    expect(hls.destroy).toHaveBeenCalledTimes(1);
    expect(hls.listenerCount).toBe(0);
    expect(vi.getTimerCount()).toBe(0);
    vi.runAllTimers();
    expect(hls.startLoad).not.toHaveBeenCalled();
    expect(events.play).not.toHaveBeenCalled();
  });

  it('a new stream cancels a buffer reset pending for the previous one', async () => {
    const { hls, engine } = await loaded();
    vi.useFakeTimers();
    hls.emit(Events.ERROR, { type: ErrorTypes.MEDIA_ERROR, details: ErrorDetails.BUFFER_FULL_ERROR, fatal: false });
    await engine.load('https://cdn.example/ep2/master.m3u8');
    vi.advanceTimersByTime(60000);
    expect(hls.startLoad).not.toHaveBeenCalled();
  });
});

describe('StreamEngine leaving the page', () => {
  // Leaving the player must not leave its media behind: the element would keep its pipeline
  // and buffers until it is collected, whenever that is.
  it.each([
    ['a playlist the engine plays', HLS_URL],
    ['a file the element plays', 'https://cdn.example/ep.mp4'],
  ])('destroy with %s releases the engine, empties the element and leaves no listener or timer', async (_, url) => {
    const { engine, video, events } = setUp();
    const windowListeners = vi.spyOn(window, 'removeEventListener');
    vi.useFakeTimers();
    await engine.load(url, { startAt: 30 });

    engine.destroy();
    FakeHls.instances.forEach((hls) => expect(hls.destroy).toHaveBeenCalledTimes(1));
    expect(video.hasAttribute('src')).toBe(false);
    expect(video.pause).toHaveBeenCalled();
    if (url.endsWith('mp4')) expect(video.load).toHaveBeenCalled();
    expect(windowListeners.mock.calls.map(([type]) => type)).toContain('online');
    expect(vi.getTimerCount()).toBe(0);

    // What the element still reports reaches nothing of the visit.
    video.dispatchEvent(new Event('loadedmetadata'));
    video.dispatchEvent(new Event('error'));
    expect(video.currentTime).toBe(0);
    expect(events.failed).not.toHaveBeenCalled();
  });
});

describe('StreamEngine rest while paused', () => {
  /** An element at `time` with data up to `end`, paused unless said otherwise. */
  async function pausedAt({ time = 100, end, duration = 1420, paused = true } = {}) {
    const setup = setUp();
    await setup.engine.load(HLS_URL);
    const { video } = setup;
    video.currentTime = time;
    Object.defineProperty(video, 'duration', { value: duration, configurable: true });
    Object.defineProperty(video, 'paused', { value: paused, configurable: true });
    setup.buffer = (upTo) =>
      Object.defineProperty(video, 'buffered', { value: { length: 1, start: () => 0, end: () => upTo }, configurable: true });
    setup.buffer(end);
    return { ...setup, hls: FakeHls.instances[0] };
  }

  it.each([
    ['30 s ahead', { end: 130 }, true],
    ['up to the end of the episode', { time: 1400, end: 1420 }, true],
    ['10 s ahead', { end: 110 }, false],
    ['30 s ahead, but playing', { end: 130, paused: false }, false],
  ])('buffered %s: the engine rests from the pause or the last fragment on: %s', async (_, at, rests) => {
    const { engine, video, hls } = await pausedAt(at);
    video.dispatchEvent(new Event('pause'));
    hls.emit(Events.FRAG_BUFFERED, {});
    expect(hls.stopLoad).toHaveBeenCalledTimes(rests ? 1 : 0);
    expect(engine.resting).toBe(rests);
  });

  it('a pause before the buffer is full rests once the fragment that fills it is in', async () => {
    const { video, hls, buffer } = await pausedAt({ end: 110 });
    video.dispatchEvent(new Event('pause'));
    expect(hls.stopLoad).not.toHaveBeenCalled();
    buffer(131);
    hls.emit(Events.FRAG_BUFFERED, {});
    hls.emit(Events.FRAG_BUFFERED, {});
    expect(hls.stopLoad).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['plays again', 'play', 100, 100],
    ['is sent elsewhere', 'seeking', 700, 700],
  ])('a resting engine loads again from the position when the element %s', async (_, event, target, from) => {
    const { engine, video, hls } = await pausedAt({ end: 130 });
    video.dispatchEvent(new Event('pause'));
    video.currentTime = target;
    video.dispatchEvent(new Event(event));
    expect(hls.startLoad.mock.calls).toEqual([[from]]);
    expect(engine.resting).toBe(false);
    video.dispatchEvent(new Event(event));
    expect(hls.startLoad, 'once').toHaveBeenCalledTimes(1);
  });

  it('a new stream or leaving the page ends the rest without loading the old stream again', async () => {
    const { engine, video, hls } = await pausedAt({ end: 130 });
    video.dispatchEvent(new Event('pause'));
    await engine.load('https://cdn.example/ep2/master.m3u8');
    expect(engine.resting).toBe(false);
    video.dispatchEvent(new Event('play'));
    expect(hls.startLoad).not.toHaveBeenCalled();

    video.dispatchEvent(new Event('pause'));
    expect(engine.resting).toBe(true);
    engine.destroy();
    video.dispatchEvent(new Event('play'));
    expect(hls.startLoad).not.toHaveBeenCalled();
  });
});

describe('StreamEngine recovery after a network failure', () => {
  const fatalNetwork = (details = ErrorDetails.FRAG_LOAD_ERROR) => ({ type: ErrorTypes.NETWORK_ERROR, details, fatal: true });

  async function playing({ at = 97 } = {}) {
    const setup = setUp();
    await setup.engine.load(HLS_URL);
    const hls = FakeHls.instances[0];
    hls.levels = [{ url: HLS_URL }]; // the playlist came
    setup.video.currentTime = at;
    vi.useFakeTimers();
    plays(setup.video);
    return { ...setup, hls };
  }

  /** Fails with a fatal network error, then checks that the next try comes after exactly `pause` ms. */
  function failAndWait(hls, pause) {
    const tries = hls.startLoad.mock.calls.length;
    hls.emit(Events.ERROR, fatalNetwork());
    vi.advanceTimersByTime(pause - 1);
    expect(hls.startLoad, `nothing before ${pause} ms`).toHaveBeenCalledTimes(tries);
    vi.advanceTimersByTime(1);
    expect(hls.startLoad, `a try after ${pause} ms`).toHaveBeenCalledTimes(tries + 1);
  }

  it('loads again from where the element stands, after pauses growing to 30 s, and says so once', async () => {
    const { hls, events, video } = await playing({ at: 97 });
    for (const pause of [2000, 4000, 8000, 16000, 30000, 30000, 30000]) failAndWait(hls, pause);
    expect(hls.startLoad.mock.calls.every(([from]) => from === 97)).toBe(true);
    expect(events.message.mock.calls).toEqual([['Произошла ошибка сети.']]);
    expect(console.error).toHaveBeenCalledWith('Network error', fatalNetwork());
    // Same stream, same quality: nothing else is touched.
    for (const method of ['loadSource', 'detachMedia', 'attachMedia', 'destroy', 'recoverMediaError']) {
      expect(hls[method], method).toHaveBeenCalledTimes(['loadSource', 'attachMedia'].includes(method) ? 1 : 0);
    }

    // The element moved on meanwhile (its buffer played out): the next try starts there.
    video.currentTime = 112;
    failAndWait(hls, 30000);
    expect(hls.startLoad).toHaveBeenLastCalledWith(112);
  });

  it('media arriving ends the series: the next failure is told again and waits the shortest pause', async () => {
    const { hls, events } = await playing();
    failAndWait(hls, 2000);
    failAndWait(hls, 4000);
    hls.emit(Events.FRAG_LOADED, {});
    failAndWait(hls, 2000);
    expect(events.message.mock.calls).toEqual([['Произошла ошибка сети.'], ['Произошла ошибка сети.']]);
  });

  it('a server fault is tried again; after 10 minutes of failures the stream is given up', async () => {
    const { hls, events, video } = await playing();
    const fault = { ...fatalNetwork(), response: { code: 503 } };
    let tries = 0;
    while (events.failed.mock.calls.length === 0 && tries < 100) {
      hls.emit(Events.ERROR, fault);
      vi.advanceTimersByTime(30000);
      tries += 1;
    }
    expect(events.failed.mock.calls).toEqual([['network']]);
    // A failure every 30 s: each of the first 10 minutes' 20 is tried again, the next gives up.
    expect(tries).toBe(21);
    expect(hls.startLoad).toHaveBeenCalledTimes(20);
    expect(video.pause).toHaveBeenCalled();
    vi.advanceTimersByTime(10 * 60 * 1000);
    expect(hls.startLoad).toHaveBeenCalledTimes(20);
    expect(vi.getTimerCount(), 'nothing waits any more').toBe(0);
  });

  it('the browser coming online runs the waiting try at once', async () => {
    const { hls } = await playing();
    hls.emit(Events.ERROR, fatalNetwork());
    vi.advanceTimersByTime(1000);
    window.dispatchEvent(new Event('online'));
    expect(hls.startLoad).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(60000);
    expect(hls.startLoad, 'the try ran once').toHaveBeenCalledTimes(1);
    window.dispatchEvent(new Event('online'));
    expect(hls.startLoad, 'nothing waits: nothing to run').toHaveBeenCalledTimes(1);
  });

  it('without its playlist the stream is loaded again whole', async () => {
    const { hls } = await playing();
    hls.levels = [];
    hls.emit(Events.ERROR, fatalNetwork(ErrorDetails.MANIFEST_LOAD_ERROR));
    vi.advanceTimersByTime(2000);
    expect(hls.loadSource.mock.calls).toEqual([[HLS_URL], [HLS_URL]]);
    expect(hls.startLoad).not.toHaveBeenCalled();
  });

  it.each([
    ['a new stream', (engine) => engine.load('https://cdn.example/ep2/master.m3u8'), 1],
    ['a plain file', (engine) => engine.load('https://cdn.example/ep.mp4'), 1],
    ['unload', (engine) => engine.unload(), 0],
    ['destroy (leaving the page)', (engine) => engine.destroy(), 0],
  ])('%s clears a pending try and the series', async (_, end, timersLeft) => {
    const { hls, engine, events } = await playing();
    failAndWait(hls, 2000);
    hls.emit(Events.ERROR, fatalNetwork());
    await end(engine);
    expect(vi.getTimerCount(), 'only the watch of a new stream is left').toBe(timersLeft);
    vi.advanceTimersByTime(60000);
    expect(hls.startLoad).toHaveBeenCalledTimes(1);

    if (engine.hls === hls && hls.media) {
      hls.emit(Events.ERROR, fatalNetwork());
      vi.advanceTimersByTime(2000);
      expect(hls.startLoad, 'the new stream starts from the shortest pause').toHaveBeenCalledTimes(2);
      expect(events.message).toHaveBeenCalledTimes(2);
    }
  });
});

describe('StreamEngine stall watch', () => {
  it('runs while a stream is on the element, reports waiting, and ends with unload and destroy', async () => {
    const { engine, events, video } = setUp();
    vi.useFakeTimers();
    await engine.load(HLS_URL);
    plays(video);
    video.currentTime = 40;
    vi.advanceTimersByTime(2000);
    expect(events.waiting.mock.calls).toEqual([[true]]);
    engine.unload();
    expect(events.waiting.mock.calls).toEqual([[true], [false]]);
    expect(vi.getTimerCount()).toBe(0);

    await engine.load(HLS_URL);
    vi.advanceTimersByTime(2000);
    expect(events.waiting.mock.calls).toEqual([[true], [false], [true]]);
    engine.destroy();
    expect(events.waiting.mock.calls).toEqual([[true], [false], [true], [false]]);
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('StreamEngine stall that nudges do not end', () => {
  it('gives the stream up as a media failure and stops watching', async () => {
    const { engine, events, video } = setUp();
    vi.useFakeTimers();
    await engine.load(HLS_URL);
    const [hls] = FakeHls.instances;
    plays(video);
    Object.defineProperty(video, 'buffered', { value: { length: 1, start: () => 0, end: () => 60 }, configurable: true });
    // The element stands still: every nudge is taken back, as a pipeline that never plays does.
    let standing = 40;
    Object.defineProperty(video, 'currentTime', { get: () => standing, set: () => {}, configurable: true });
    vi.advanceTimersByTime(60000);
    expect(events.failed.mock.calls).toEqual([['media']]);
    expect(hls.stopLoad).toHaveBeenCalled();
    expect(video.pause).toHaveBeenCalled();
    expect(vi.getTimerCount()).toBe(0);
    standing = 41; // irrelevant now: nothing watches
    vi.advanceTimersByTime(5000);
    expect(events.failed).toHaveBeenCalledTimes(1);
  });
});
