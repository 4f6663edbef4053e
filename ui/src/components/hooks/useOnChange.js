import { useEffect, useRef } from 'react';

const NEVER = Symbol('never handled');

/**
 * Runs `task(value)` after a render in which `value` differs from the value it last
 * ran for (the first render included). Loads that must happen once per value use it:
 * strict mode's second effect pass for the same value must not send a second request.
 */
export function useOnChange(value, task) {
  const handled = useRef(NEVER);
  useEffect(() => {
    if (Object.is(handled.current, value)) return;
    handled.current = value;
    task(value);
  });
}
