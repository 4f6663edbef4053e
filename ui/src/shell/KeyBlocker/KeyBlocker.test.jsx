import { fireEvent, render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { KeyBlocker } from './KeyBlocker.jsx';

function mountWithField() {
  const result = render(
    <>
      <KeyBlocker />
      <input aria-label="field" />
    </>,
  );
  return { ...result, field: result.getByLabelText('field') };
}

// fireEvent returns false when the default action was prevented.
const keyAllowed = (target, init) => fireEvent.keyDown(target, init);

describe('KeyBlocker', () => {
  it('renders nothing', () => {
    const { container } = render(<KeyBlocker />);
    expect(container).toBeEmptyDOMElement();
  });

  it('suppresses the context menu anywhere in the document', () => {
    const { field } = mountWithField();
    expect(fireEvent.contextMenu(document.body)).toBe(false);
    expect(fireEvent.contextMenu(field)).toBe(false);
  });

  // key event -> whether the web view may act on it
  it.each([
    ['F12', { code: 'F12', key: 'F12' }, false],
    ['Shift+F12', { code: 'F12', key: 'F12', shiftKey: true }, false],
    ['Ctrl+Shift+I', { code: 'KeyI', key: 'I', ctrlKey: true, shiftKey: true }, false],
    ['Ctrl+Shift+I on a Russian layout', { code: 'KeyI', key: 'Ш', ctrlKey: true, shiftKey: true }, false],
    ['Ctrl+Shift+J', { code: 'KeyJ', key: 'J', ctrlKey: true, shiftKey: true }, false],
    ['Ctrl+Shift+C', { code: 'KeyC', key: 'C', ctrlKey: true, shiftKey: true }, false],
    ['Ctrl+U', { code: 'KeyU', key: 'u', ctrlKey: true }, false],
    ['Ctrl+C (copy)', { code: 'KeyC', key: 'c', ctrlKey: true }, true],
    ['Ctrl+I', { code: 'KeyI', key: 'i', ctrlKey: true }, true],
    ['Shift+I (typing)', { code: 'KeyI', key: 'I', shiftKey: true }, true],
    ['Ctrl+Shift+U (character entry)', { code: 'KeyU', key: 'U', ctrlKey: true, shiftKey: true }, true],
    ['U', { code: 'KeyU', key: 'u' }, true],
    ['F5', { code: 'F5', key: 'F5' }, true],
  ])('%s allowed: %s', (_, init, allowed) => {
    const { field } = mountWithField();
    expect(keyAllowed(field, init)).toBe(allowed);
    expect(keyAllowed(document.body, init)).toBe(allowed);
  });

  it('stops blocking once unmounted', () => {
    const { unmount } = render(<KeyBlocker />);
    unmount();
    expect(fireEvent.contextMenu(document.body)).toBe(true);
    expect(keyAllowed(document.body, { code: 'F12', key: 'F12' })).toBe(true);
  });
});
