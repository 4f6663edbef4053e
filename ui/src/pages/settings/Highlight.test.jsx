import { act, render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { HIGHLIGHT_REPLAY_MS, Highlight, markOccurrences } from './Highlight.jsx';

const SKIPS = 'Пропуск моментов (опенинги/эндинги)';
/** The pieces as text, marked ones in brackets: "a[b]c". */
const shown = (text, query) => markOccurrences(text, query).map((p) => (p.marked ? `[${p.text}]` : p.text)).join('');

describe('markOccurrences', () => {
  it.each([
    ['a bracket', SKIPS, '(', 'Пропуск моментов [(]опенинги/эндинги)'],
    ['both brackets, as written', 'a (b) (c)', ') (', 'a (b[) (]c)'],
    ['any letter case, every occurrence', 'Использовать альтернативное подключение', 'ПОДКЛ', 'Использовать альтернативное [подкл]ючение'],
    ['Cyrillic and Latin mixed', 'Отображение активности в Discord', 'в disc', 'Отображение активности [в Disc]ord'],
    ['repeats without overlapping', 'aaaa', 'aa', '[aa][aa]'],
    ['the whole text', 'Смена пароля', 'смена пароля', '[Смена пароля]'],
  ])('marks %s', (_, text, query, expected) => {
    expect(shown(text, query)).toBe(expected);
  });

  // Each query would match (or throw) as a pattern; taken literally it matches only itself.
  it.each([
    ['.*', 'Версия приложения', 'Версия приложения'],
    ['.', 'v1.2', 'v1[.]2'],
    ['[a-z]+', 'abc [a-z]+ def', 'abc [[a-z]+] def'],
    ['\\d', 'x1 \\d', 'x1 [\\d]'],
    ['^В', 'Версия', 'Версия'],
    ['я$', 'Версия приложения', 'Версия приложения'],
    ['a|b', 'a b a|b', 'a b [a|b]'],
    ['(', 'no bracket', 'no bracket'],
    ['?', 'Что?', 'Что[?]'],
    ['$&', 'cost $&', 'cost [$&]'],
  ])('takes %j literally', (query, text, expected) => {
    expect(shown(text, query)).toBe(expected);
  });

  it.each([[''], [' '], ['\t \n']])('marks nothing for the query %j', (query) => {
    expect(markOccurrences('Смена пароля', query)).toEqual([{ text: 'Смена пароля', marked: false }]);
  });

  it('marks nothing in a text shorter than the query', () => {
    expect(shown('ab', 'abc')).toBe('ab');
  });
});

describe('Highlight', () => {
  const marks = (container) => [...container.querySelectorAll('.queried > span')].map((m) => [m.className, m.textContent]);

  it('wraps the text in a "queried" element and each occurrence in one of the class, replaying it for 10 ms after each new query', () => {
    vi.useFakeTimers();
    const { container, rerender } = render(<Highlight text={SKIPS} query="" className="queried-setting" />);
    expect(container.querySelector('.queried').textContent).toBe(SKIPS);
    expect(marks(container)).toEqual([]);

    rerender(<Highlight text={SKIPS} query="(" className="queried-setting" />);
    expect(marks(container)).toEqual([['zxc', '(']]);
    act(() => vi.advanceTimersByTime(HIGHLIGHT_REPLAY_MS - 1));
    expect(marks(container)).toEqual([['zxc', '(']]);
    act(() => vi.advanceTimersByTime(1));
    expect(marks(container)).toEqual([['queried-setting', '(']]);

    rerender(<Highlight text={SKIPS} query="и" className="queried-setting" />);
    expect(marks(container)).toEqual(Array(4).fill(['zxc', 'и']));
    act(() => vi.advanceTimersByTime(HIGHLIGHT_REPLAY_MS));
    expect(marks(container)).toEqual(Array(4).fill(['queried-setting', 'и']));
    expect(container.querySelector('.queried').textContent).toBe(SKIPS);
  });
});
