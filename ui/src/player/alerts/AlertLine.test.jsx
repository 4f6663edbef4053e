import { act } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setPlayerMessage } from '../../store/commonSlice.js';
import { renderWithStore } from '../../test/renderWithStore.jsx';
import { AlertLine } from './AlertLine.jsx';
import { streamProblem } from './messages.js';

describe('AlertLine', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  const line = (container) => container.querySelector('.player_alert');
  const after = (ms) => act(() => vi.advanceTimersByTime(ms));

  it('shows a message for 10 s, then hides the line', () => {
    const { container, state } = renderWithStore(<AlertLine />, { common: { playerMessage: 'Произошла ошибка сети.' } });
    expect(line(container)).toHaveClass('player_alert', { exact: true });
    expect(line(container)).toHaveTextContent('Произошла ошибка сети.');

    after(9_999);
    expect(state().playerMessage).toBe('Произошла ошибка сети.');
    after(1);
    expect(state().playerMessage).toBe('');
    expect(line(container)).toHaveClass('player_alert hidden', { exact: true });
    expect(vi.getTimerCount()).toBe(0);
  });

  it('a new message starts the 10 s again: the earlier period does not cut it short', () => {
    const { store, state } = renderWithStore(<AlertLine />, { common: { playerMessage: 'Загрузка...' } });
    after(6_000);
    act(() => {
      store.dispatch(setPlayerMessage('Видеоматериал доступен только для пользователей с Premium.'));
    });
    after(4_000); // the first message's 10 s are over
    expect(state().playerMessage).toBe('Видеоматериал доступен только для пользователей с Premium.');
    after(6_000);
    expect(state().playerMessage).toBe('');
  });

  it.each([
    ['empty', ''],
    ['absent', undefined],
  ])('an %s message is hidden and starts no timer', (_, playerMessage) => {
    const { container } = renderWithStore(<AlertLine />, { common: { playerMessage } });
    expect(line(container)).toHaveClass('player_alert hidden', { exact: true });
    expect(vi.getTimerCount()).toBe(0);
  });

  it('leaving the page stops the timer; the message stays in the store', () => {
    const { unmount, state } = renderWithStore(<AlertLine />, { common: { playerMessage: 'Загрузка...' } });
    unmount();
    expect(vi.getTimerCount()).toBe(0);
    expect(state().playerMessage).toBe('Загрузка...');
  });
});

describe('streamProblem', () => {
  it.each([
    [undefined, 'Видеоматериал не найден. Попробуйте сменить серию или озвучку.'],
    [null, 'Видеоматериал не найден. Попробуйте сменить серию или озвучку.'],
    ['', 'Видеоматериал не найден. Попробуйте сменить серию или озвучку.'],
    ['only_sub', 'Видеоматериал доступен только для пользователей с Premium.'],
    ['only_auth', 'Видеоматериал доступен только для зарегистрированных пользователей.'],
    ['https://cdn.example/only_sub.m3u8', undefined],
  ])('%j → %j', (url, message) => {
    expect(streamProblem(url)).toBe(message);
  });
});
