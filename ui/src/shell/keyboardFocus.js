// Text fields match :focus-visible whenever they have focus, however it came. So that a field
// focused by a click or on a page's opening keeps the style's look, their focus ring is drawn
// only while the keyboard moves focus: from a Tab press until the next press of the pointer.
export const KEYBOARD_FOCUS_ATTRIBUTE = 'data-keyboard-focus';

export function trackKeyboardFocus(root = document.documentElement, target = window) {
  const onKey = (event) => {
    if (event.key === 'Tab') root.setAttribute(KEYBOARD_FOCUS_ATTRIBUTE, '');
  };
  const onPointer = () => root.removeAttribute(KEYBOARD_FOCUS_ATTRIBUTE);
  target.addEventListener('keydown', onKey, true);
  target.addEventListener('pointerdown', onPointer, true);
  return () => {
    target.removeEventListener('keydown', onKey, true);
    target.removeEventListener('pointerdown', onPointer, true);
  };
}
