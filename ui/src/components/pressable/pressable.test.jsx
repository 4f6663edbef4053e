import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { pressable } from './pressable.js';

function Card({ onPress, onInner }) {
  return (
    <div {...pressable(onPress, 'Открыть')}>
      <span>текст</span>
      <button type="button" onClick={onInner}>
        Внутри
      </button>
    </div>
  );
}

describe('pressable', () => {
  it('is a focusable button named by its label that Enter, Space and a click press', () => {
    const onPress = vi.fn();
    render(<Card onPress={onPress} onInner={() => {}} />);
    const card = screen.getByRole('button', { name: 'Открыть' });

    expect(card.tabIndex).toBe(0);
    fireEvent.keyDown(card, { key: 'Enter' });
    fireEvent.keyDown(card, { key: ' ' });
    fireEvent.click(card);
    fireEvent.keyDown(card, { key: 'a' });
    fireEvent.keyDown(card, { key: 'Tab' });

    expect(onPress).toHaveBeenCalledTimes(3);
  });

  it('leaves keys pressed on a control inside it to that control', () => {
    const onPress = vi.fn();
    render(<Card onPress={onPress} onInner={() => {}} />);
    const inner = screen.getByRole('button', { name: 'Внутри' });

    const event = fireEvent.keyDown(inner, { key: 'Enter' });

    expect(onPress).not.toHaveBeenCalled();
    expect(event).toBe(true); // not prevented: the inner button's own press goes ahead
  });
});
