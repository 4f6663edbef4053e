import { useCallback, useEffect, useRef, useState } from 'react';

const IDLE = Object.freeze({ busy: false, done: false, data: undefined, error: undefined });

/**
 * A write to the service that the user starts: `send(...args)` runs `write(...args)` once
 * and keeps the outcome of the latest send. A write is never sent again by itself: not
 * when the service comes back after a failure (reads do reload then, see useRequest), not
 * when the component mounts again. Only another `send` sends again.
 *
 * Returns `{ send, busy, done, data, error }`: busy while the latest send runs, then done
 * with the data `write` resolved with or the error it rejected with. `send` resolves with
 * `{ ok, data, error }` and never rejects. An outcome that comes after the component went,
 * or after a later send, changes nothing shown.
 */
export function useMutation(write) {
  const [outcome, setOutcome] = useState(IDLE);
  const latestWrite = useRef(write);
  const latestCall = useRef(0);
  const mounted = useRef(false);

  useEffect(() => {
    latestWrite.current = write;
  });
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const send = useCallback(async (...args) => {
    latestCall.current += 1;
    const call = latestCall.current;
    const shown = () => mounted.current && call === latestCall.current;
    setOutcome({ ...IDLE, busy: true });
    try {
      const data = await latestWrite.current(...args);
      if (shown()) setOutcome({ ...IDLE, done: true, data });
      return { ok: true, data };
    } catch (error) {
      if (shown()) setOutcome({ ...IDLE, done: true, error });
      return { ok: false, error };
    }
  }, []);

  return { ...outcome, send };
}
