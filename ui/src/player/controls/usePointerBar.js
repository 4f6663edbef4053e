import { useCallback, useRef, useState } from 'react';

const OFF = { over: false, x: 0, held: false };

/**
 * The pointer over a horizontal bar (timeline, volume bar): whether it is over the bar,
 * its x offset from the bar's left edge and whether the button is held. `onPick(fraction)`
 * gets the pointer's place as a fraction of the bar's width on a click and, while the
 * button is held, on every move.
 */
export function usePointerBar(onPick) {
  const [pointer, setPointer] = useState(OFF);
  const width = useRef(0);
  const held = useRef(false);

  const offset = (event) => {
    const rect = event.currentTarget.getBoundingClientRect();
    width.current = rect.width;
    return event.clientX - rect.left;
  };
  const pick = (x) => {
    if (width.current > 0) onPick(x / width.current);
  };
  const setHeld = (value) => {
    held.current = value;
    setPointer((p) => ({ ...p, held: value }));
  };

  const handlers = {
    onMouseMove(event) {
      const x = offset(event);
      setPointer((p) => ({ ...p, x }));
      if (held.current) pick(x);
    },
    onMouseEnter: () => setPointer((p) => ({ ...p, over: true })),
    onTouchStart: () => setPointer((p) => ({ ...p, over: true })),
    onMouseLeave() {
      held.current = false;
      setPointer((p) => ({ ...p, over: false, held: false }));
    },
    onTouchEnd() {
      held.current = false;
      setPointer((p) => ({ ...p, over: false, held: false }));
    },
    onMouseDown: () => setHeld(true),
    onMouseUp: () => setHeld(false),
    onClick: (event) => pick(offset(event)),
  };

  /** The fraction of the bar up to the pointer. */
  const fraction = useCallback(() => (width.current > 0 ? pointer.x / width.current : 0), [pointer.x]);

  return { pointer, handlers, fraction };
}
