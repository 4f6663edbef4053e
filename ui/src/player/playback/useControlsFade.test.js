import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { playerActions } from '../state/playerState.js';
import { createPlayerStore } from '../state/playerStore.js';
import { useControlsFade, VISIBLE } from './useControlsFade.js';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function fade() {
  const store = createPlayerStore({ volume: 75 });
  const hook = renderHook(() => useControlsFade(store));
  const setPaused = (paused) => act(() => store.dispatch(playerActions.pausedSet(paused)));
  const after = (ms) => act(() => vi.advanceTimersByTime(ms));
  return { hook, setPaused, after, opacity: () => hook.result.current.uiOpacity };
}

describe('useControlsFade', () => {
  it('wakes only while it has something to fade: not while paused, not once the controls are gone', () => {
    const { hook, setPaused, after, opacity } = fade();
    act(() => hook.result.current.startFade());
    expect(vi.getTimerCount()).toBe(0); // paused until the element plays

    setPaused(false);
    expect(vi.getTimerCount()).toBe(1);
    after(2_240);
    expect(opacity()).toBeGreaterThan(1);
    after(270);
    expect(opacity()).toBeLessThanOrEqual(0);
    expect(vi.getTimerCount()).toBe(0); // gone: nothing left to do

    act(() => hook.result.current.show());
    expect(opacity()).toBe(VISIBLE);
    expect(vi.getTimerCount()).toBe(1);

    setPaused(true);
    expect(opacity()).toBe(VISIBLE);
    expect(vi.getTimerCount()).toBe(0);
    after(5_000);
    expect(opacity()).toBe(VISIBLE);

    setPaused(false); // plays on: the fade goes on from full visibility
    after(2_600);
    expect(opacity()).toBeLessThanOrEqual(0);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('neither fades before it is started nor leaves a timer when the page goes', () => {
    const { hook, setPaused, after, opacity } = fade();
    setPaused(false);
    after(3_000);
    expect(opacity()).toBe(VISIBLE);
    act(() => hook.result.current.startFade());
    expect(vi.getTimerCount()).toBe(1);
    hook.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});
