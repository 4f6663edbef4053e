import { act, fireEvent, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installHostFiles } from '../../test/hostFiles.js';
import { SKIP_HISTORY_KEY as HISTORY_KEY } from '../../shared/userSettings.js';
import { SkipModule } from './SkipModule.jsx';

const OPENING = { id: 11, from: 85, to: 175, translation: 'AniDUB', moderated: true, momentType: 'opening' };
const ENDING = { id: 12, from: 1300, to: 1390, translation: 'AniDUB', moderated: true, momentType: 'ending' };
const WATCH = 'Смотреть заставку';
const SKIP = 'Пропустить';

/**
 * The module as the page draws it (strict mode), playing at 1420 s of duration with the
 * controls shown. `set(changes)` hands it new props, as the page does on a time update;
 * `seek` is a spy, so the position moves only when a test says so.
 */
function renderModule({ history, ...props } = {}) {
  if (history !== undefined) localStorage.setItem(HISTORY_KEY, history);
  const seek = vi.fn();
  const pausedRef = { current: false };
  let current = { uiOpacity: 10, skips: [OPENING, ENDING], time: 0, seek, paused: false, duration: 1420, buff: false, pausedRef, ...props };
  const draw = () => (
    <StrictMode>
      <SkipModule {...current} />
    </StrictMode>
  );
  const view = render(draw());
  const module = () => view.container.querySelector('.skips_module');
  return {
    ...view,
    seek,
    pausedRef,
    module,
    set(changes) {
      current = { ...current, ...changes };
      view.rerender(draw());
    },
    shown: () => module().style.display === 'flex',
    press: (text) => fireEvent.click(screen.getByText(text)),
    /** The countdown bar's share of the button, or null when the button has none. */
    bar: (text) => screen.getByText(text).closest('button').querySelector('.skips_module_button_overflow')?.style.maxWidth ?? null,
  };
}
const after = (ms) => act(() => vi.advanceTimersByTime(ms));
const stored = () => localStorage.getItem(HISTORY_KEY);

beforeEach(() => {
  localStorage.clear();
  installHostFiles();
  vi.spyOn(console, 'log').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
});

describe('SkipModule offers', () => {
  it('two buttons, shown from 2 s before an interval until the position passes its end', () => {
    const view = renderModule();
    expect([...view.module().querySelectorAll('.skips_module_button')].map((b) => b.textContent)).toEqual([WATCH, SKIP]);
    const seen = [];
    for (const time of [50, 82.9, 83, 120, 175, 175.5, 1297.9, 1298, 1390, 1391]) {
      view.set({ time });
      seen.push([time, view.shown()]);
    }
    expect(seen).toEqual([
      [50, false],
      [82.9, false],
      [83, true],
      [120, true],
      [175, true],
      [175.5, false],
      [1297.9, false],
      [1298, true],
      [1390, true],
      [1391, false],
    ]);
  });

  it('an interval is offered once per visit, whether or not the user acted on it', () => {
    const view = renderModule();
    view.set({ time: 100 });
    view.set({ time: 200 });
    view.set({ time: 100 });
    expect(view.shown()).toBe(false);
    view.set({ time: 1310 });
    expect(view.shown()).toBe(true);
  });

  it('"Смотреть заставку" hides the module at the next position change and the interval stays declined', () => {
    const view = renderModule({ history: 'skip,no_skip' });
    view.set({ time: 100 });
    view.press(WATCH);
    expect(view.shown()).toBe(true);
    expect(view.seek).not.toHaveBeenCalled();
    view.set({ time: 101 });
    expect(view.shown()).toBe(false);
    view.set({ time: 60 });
    view.set({ time: 90 });
    expect(view.shown()).toBe(false);
    expect(stored()).toBe('no_skip,skip,no_skip');
  });

  it('"Пропустить" seeks to the interval\'s end', () => {
    const view = renderModule();
    view.set({ time: 100 });
    view.press(SKIP);
    expect(view.seek.mock.calls).toEqual([[175]]);
    expect(stored()).toBe('skip');
  });

  // Stored history at the start of the visit -> what each button stores.
  it.each([
    [null, 'no_skip', 'skip'],
    ['skip', 'no_skip,skip', 'skip,skip'],
    ['no_skip,skip,skip', 'no_skip,no_skip,skip', 'skip,no_skip,skip'],
    [',skip,,no_skip,', 'no_skip,skip,no_skip', 'skip,skip,no_skip'],
  ])('with history %j "Смотреть заставку" stores %j and "Пропустить" %j', (history, watched, skipped) => {
    const view = renderModule({ history: history ?? undefined });
    view.set({ time: 100 });
    view.press(WATCH);
    expect(stored()).toBe(watched);
    view.set({ time: 1310 });
    view.press(SKIP);
    // Both decisions build on the history read when the module started.
    expect(stored()).toBe(skipped);
  });

  it('the buttons do nothing for an interval without an id', () => {
    const view = renderModule({ skips: [{ ...OPENING, id: undefined }] });
    view.set({ time: 100 });
    view.press(SKIP);
    view.press(WATCH);
    view.set({ time: 101 });
    expect(view.shown()).toBe(true);
    expect(view.seek).not.toHaveBeenCalled();
    expect(stored()).toBeNull();
  });

  it.each([
    ['visible controls', 10, { pointerEvents: 'auto', opacity: '1', zIndex: '201', bottom: '160px' }],
    ['controls fading', 0.3, { pointerEvents: 'auto', opacity: '1', zIndex: '201', bottom: '160px' }],
    ['hidden controls', 0, { pointerEvents: 'none', opacity: '0.5', zIndex: '1', bottom: '50px' }],
    ['controls faded past 0', -0.02, { pointerEvents: 'none', opacity: '0.5', zIndex: '1', bottom: '50px' }],
  ])('with %s (uiOpacity %d) it sits so', (_, uiOpacity, placement) => {
    const view = renderModule({ uiOpacity });
    view.set({ time: 100 });
    const { pointerEvents, opacity, zIndex, bottom } = view.module().style;
    expect({ pointerEvents, opacity, zIndex, bottom }).toEqual(placement);
  });
});

describe('SkipModule countdown', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  it('history "skip,skip,no_skip": skipped after 5 s, the bar on "Пропустить" shrinking', () => {
    const view = renderModule({ history: 'skip,skip,no_skip' });
    view.set({ time: 84 });
    expect(view.bar(SKIP)).toBe('100%');
    expect(view.bar(WATCH)).toBeNull();
    after(2_500);
    expect(view.bar(SKIP)).toBe('50%');
    after(2_490);
    expect(view.seek).not.toHaveBeenCalled();
    after(10);
    expect(view.seek.mock.calls).toEqual([[175]]);
    expect(stored()).toBe('skip,skip,skip');
    expect(view.bar(SKIP)).toBeNull();
    after(10_000);
    expect(view.seek).toHaveBeenCalledTimes(1);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('history "no_skip,no_skip": after 5 s the interval is declined by itself', () => {
    const view = renderModule({ history: 'no_skip,no_skip' });
    view.set({ time: 100 });
    expect(view.bar(WATCH)).toBe('100%');
    after(5_000);
    expect(stored()).toBe('no_skip,no_skip,no_skip');
    view.set({ time: 101 });
    expect(view.shown()).toBe(false);
    expect(view.seek).not.toHaveBeenCalled();
  });

  it('history "no_skip,skip": no countdown, the module waits for a button', () => {
    const view = renderModule({ history: 'no_skip,skip' });
    view.set({ time: 100 });
    after(20_000);
    expect(view.shown()).toBe(true);
    expect([view.bar(WATCH), view.bar(SKIP)]).toEqual([null, null]);
    expect(view.seek).not.toHaveBeenCalled();
    expect(stored()).toBe('no_skip,skip');
  });

  it.each([
    [WATCH, 'no_skip,skip,skip', []],
    [SKIP, 'skip,skip,skip', [[175]]],
  ])('a press of "%s" stops it and takes only the button\'s own action', (button, history, seeks) => {
    const view = renderModule({ history: 'skip,skip,no_skip' });
    view.set({ time: 100 });
    after(1_000);
    view.press(button);
    after(10_000);
    expect(view.seek.mock.calls).toEqual(seeks);
    expect(stored()).toBe(history);
    expect(view.bar(SKIP)).toBeNull();
  });

  it.each([
    ['paused', (view) => (view.pausedRef.current = true), (view) => (view.pausedRef.current = false)],
    ['buffering', (view) => view.set({ buff: true }), (view) => view.set({ buff: false })],
    ['without a duration', (view) => view.set({ duration: 0 }), (view) => view.set({ duration: 1420 })],
  ])('%s it holds, then goes on from where it stood', (_, hold, release) => {
    const view = renderModule({ history: 'skip,skip' });
    view.set({ time: 100 });
    after(2_000);
    hold(view);
    after(30_000);
    expect(view.seek).not.toHaveBeenCalled();
    expect(view.bar(SKIP)).toBe('60%');
    release(view);
    after(2_990);
    expect(view.seek).not.toHaveBeenCalled();
    after(10);
    expect(view.seek.mock.calls).toEqual([[175]]);
  });

  it.each([
    ['a seek away', { time: 400 }],
    ['a seek back before the lead', { time: 20 }],
    ['another episode from 0', { time: 0 }],
    ['a new list without the interval', { skips: [ENDING] }],
  ])('ends without acting on %s, and the interval is not offered again', (_, leave) => {
    const view = renderModule({ history: 'skip,skip' });
    view.set({ time: 100 });
    after(3_000);
    view.set(leave);
    expect(view.shown()).toBe(false);
    after(10_000);
    expect(view.seek).not.toHaveBeenCalled();
    expect(stored()).toBe('skip,skip');
    view.set({ skips: [OPENING, ENDING], time: 110 });
    expect(view.shown()).toBe(false);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('a fresh copy of the same list keeps it going', () => {
    const view = renderModule({ history: 'skip,skip' });
    view.set({ time: 100 });
    after(3_000);
    view.set({ skips: [{ ...OPENING }, { ...ENDING }] });
    after(2_000);
    expect(view.seek.mock.calls).toEqual([[175]]);
  });

  it('every interval of the visit gets the history read at its start', () => {
    const view = renderModule({ history: 'skip,skip' });
    view.set({ time: 100 });
    view.press(WATCH);
    expect(stored()).toBe('no_skip,skip,skip');
    view.set({ time: 1300 });
    after(5_000);
    expect(view.seek.mock.calls).toEqual([[1390]]);
    expect(stored()).toBe('skip,skip,skip');
  });

  it('leaving the page stops it', () => {
    const view = renderModule({ history: 'skip,skip' });
    view.set({ time: 100 });
    after(1_000);
    expect(vi.getTimerCount()).toBe(1);
    view.unmount();
    expect(vi.getTimerCount()).toBe(0);
    expect(view.seek).not.toHaveBeenCalled();
  });
});
