import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CHECK_EVERY_MS, StallWatchdog } from './StallWatchdog.js';

/** An element as the watchdog reads it: time, paused, ended, buffered ranges and its events. */
function element({ time = 65, paused = false, ended = false, ranges = [[0, 95]] } = {}) {
  const video = Object.assign(new EventTarget(), { currentTime: time, paused, ended });
  // The element's own changes of state, each with the event it fires.
  video.set = (state, event) => {
    Object.assign(video, state);
    video.dispatchEvent(new Event(event));
  };
  video.setRanges = (list) => {
    video.buffered = { length: list.length, start: (i) => list[i][0], end: (i) => list[i][1] };
  };
  video.setRanges(ranges);
  return video;
}

function watch(video) {
  const waiting = vi.fn();
  const watchdog = new StallWatchdog(video, { waiting });
  watchdog.start();
  return { watchdog, waiting };
}

const checks = (count) => vi.advanceTimersByTime(count * CHECK_EVERY_MS);

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('StallWatchdog', () => {
  it('a playing element standing still on buffered data waits, is nudged after three checks, and goes on', () => {
    const video = element({ time: 65, ranges: [[0, 95]] });
    const { waiting } = watch(video);
    checks(1); // the first look only learns the time
    expect(waiting).not.toHaveBeenCalled();

    checks(1);
    expect(waiting.mock.calls).toEqual([[true]]);
    checks(1);
    expect(video.currentTime).toBe(65);
    checks(1);
    expect(video.currentTime).toBeCloseTo(65.1);
    expect(console.warn).toHaveBeenCalledTimes(1);

    // Still stuck after the nudge: it waits on (no flicker) and is nudged again three checks on.
    checks(2);
    expect(video.currentTime).toBeCloseTo(65.1);
    checks(1);
    expect(video.currentTime).toBeCloseTo(65.2);
    expect(waiting.mock.calls).toEqual([[true]]);

    // It plays: no longer waiting, and no nudge however long it plays.
    for (let i = 1; i <= 10; i += 1) {
      video.currentTime = 65.2 + i;
      checks(1);
    }
    expect(waiting.mock.calls).toEqual([[true], [false]]);
    expect(console.warn).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['no data at the position (the network is away): waits, nothing to nudge', { ranges: [[0, 60]] }, [[true]]],
    ['data ending right at the position', { ranges: [[0, 65.2]] }, [[true]]],
    ['data only ahead of the position, after a hole', { ranges: [[70, 95]] }, [[true]]],
    ['paused by the user', { paused: true }, []],
    ['at its end', { ended: true }, []],
  ])('%s', (_, state, waits) => {
    const video = element({ time: 65, ...state });
    const { waiting } = watch(video);
    checks(10);
    expect(video.currentTime).toBe(65);
    expect(waiting.mock.calls).toEqual(waits);
  });

  it('data that arrives after it has waited long enough is nudged at the next check', () => {
    const video = element({ time: 65, ranges: [[0, 65]] });
    watch(video);
    checks(5);
    expect(video.currentTime).toBe(65);
    video.setRanges([[0, 80]]);
    checks(1);
    expect(video.currentTime).toBeCloseTo(65.1);
  });

  it('pausing ends the wait and every check until it plays again; stop ends them; start forgets what it saw', () => {
    const video = element({ time: 65 });
    const { watchdog, waiting } = watch(video);
    checks(2);
    video.set({ paused: true }, 'pause');
    expect(waiting.mock.calls).toEqual([[true], [false]]);
    expect(vi.getTimerCount(), 'a paused episode wakes nothing').toBe(0);

    video.set({ paused: false }, 'play');
    checks(2);
    watchdog.stop();
    expect(waiting.mock.calls).toEqual([[true], [false], [true], [false]]);
    expect(vi.getTimerCount()).toBe(0);
    video.set({ paused: false }, 'play'); // no longer watched: nothing starts
    checks(10);
    expect(video.currentTime).toBe(65);
    expect(vi.getTimerCount()).toBe(0);

    // Two still checks before the restart do not count towards a nudge after it.
    watchdog.start();
    checks(3);
    expect(video.currentTime).toBe(65);
    checks(1);
    expect(video.currentTime).toBeCloseTo(65.1);
    watchdog.start();
    expect(vi.getTimerCount()).toBe(1);
  });

  it.each([
    ['paused', { paused: true }, 'play', { paused: false }],
    ['at its end', { ended: true }, 'play', { ended: false }],
  ])('a stream started while %s is checked only once it plays, and stalls are found then', (_, before, event, after) => {
    const video = element({ time: 65, ...before });
    const { waiting } = watch(video);
    expect(vi.getTimerCount()).toBe(0);
    checks(10);
    expect(waiting).not.toHaveBeenCalled();

    video.set(after, event);
    expect(vi.getTimerCount()).toBe(1);
    checks(4);
    expect(waiting.mock.calls).toEqual([[true]]);
    expect(video.currentTime).toBeCloseTo(65.1);
    video.set({ ended: true }, 'ended');
    expect(vi.getTimerCount()).toBe(0);
    expect(waiting.mock.calls).toEqual([[true], [false]]);
  });
});
