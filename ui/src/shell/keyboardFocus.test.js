import { afterEach, describe, expect, it } from 'vitest';
import { KEYBOARD_FOCUS_ATTRIBUTE, trackKeyboardFocus } from './keyboardFocus.js';

describe('trackKeyboardFocus', () => {
  let stop;
  afterEach(() => stop?.());

  it('marks the document from a Tab press until the pointer is pressed; other keys change nothing', () => {
    stop = trackKeyboardFocus();
    const marked = () => document.documentElement.hasAttribute(KEYBOARD_FOCUS_ATTRIBUTE);
    const press = (key) => window.dispatchEvent(new KeyboardEvent('keydown', { key }));

    press('a');
    expect(marked()).toBe(false);
    press('Tab');
    expect(marked()).toBe(true);
    press('Enter');
    expect(marked()).toBe(true);
    window.dispatchEvent(new Event('pointerdown'));
    expect(marked()).toBe(false);
  });
});
