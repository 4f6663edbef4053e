import { act, fireEvent, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from '../../App.jsx';
import { setPage2 } from '../../store/commonSlice.js';
import { renderWithStore } from '../../test/renderWithStore.jsx';

const mira = { id: 1, username: 'mira', level: 4, sub: false };
const advance = (ms) => act(() => vi.advanceTimersByTime(ms));
const finishes = (actions) => actions.filter((a) => a.type === setPage2.type).map((a) => a.payload);

describe('page switch', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  it('opening the page on screen passes through loading and creates the page anew', () => {
    const { container, state, actions } = renderWithStore(<App />, { common: { userInfo: mira } });
    const before = container.querySelector('.page-index');
    expect(before).not.toBeNull();

    fireEvent.click(screen.getByText('Главная'));

    expect(state()).toMatchObject({ currentPage: 'loading', currentPageLoading: 'index' });
    expect(container.querySelector('.page-index')).toBeNull();
    const ring = container.querySelector('.page-switch-loader .loader');
    expect(ring).toHaveStyle({ width: '77px', height: '77px' });
    expect(ring.querySelector('.loader_circle').style.border).toBe('5px solid rgb(170, 170, 170)');

    advance(499);
    expect(state().currentPage).toBe('loading');
    advance(1);

    const after = container.querySelector('.page-index');
    expect(after).not.toBeNull();
    expect(after).not.toBe(before);
    expect(before.isConnected).toBe(false);
    expect(finishes(actions)).toEqual(['index']);
  });

  it('two clicks within the switch end on the first page; currentPageLoading names the second', () => {
    const { container, state, actions } = renderWithStore(<App />, { common: { userInfo: mira } });

    fireEvent.click(screen.getByText('Поиск'));
    advance(200);
    fireEvent.click(screen.getByText('Библиотека'));
    expect(state()).toMatchObject({ currentPage: 'loading', currentPageLoading: 'my' });

    // 500 ms after the first click: the second click restarted nothing.
    advance(300);
    expect(state()).toMatchObject({ currentPage: 'search', currentPageLoading: 'my' });
    expect(container.querySelector('.page-search')).not.toBeNull();

    advance(2000);
    expect(container.querySelector('.page-my')).toBeNull();
    expect(finishes(actions)).toEqual(['search']);
  });

  it('a loader that leaves the screen before 500 ms finishes nothing', () => {
    const { container, state, actions } = renderWithStore(<App />, { common: { userInfo: mira } });

    fireEvent.click(screen.getByText('Друзья'));
    advance(300);
    fireEvent.click(container.querySelector('.nav-user-exit:not(.nav-user-settings)'));
    expect(container.querySelector('.loader')).toBeNull();
    advance(2000);

    expect(finishes(actions)).toEqual([]);
    expect(state().currentPage).toBe('loading');
    expect(vi.getTimerCount()).toBe(0);
  });
});
