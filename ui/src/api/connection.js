import { ApiError } from './apiError.js';

/**
 * True when a request failed for lack of a working service: no answer at all (refused,
 * unreachable, timed out) or a 5xx answer. A refusal (4xx) or an abort is no such failure.
 */
export function isConnectionFailure(error) {
  if (!(error instanceof ApiError) || error.aborted) return false;
  return error.status === undefined || error.status >= 500;
}

/**
 * Whether the service could be reached, as the last request (or the events socket) found.
 * `lost()` after a connection failure; `answered()` after any answer or a connected socket.
 * Listeners of `onBack` hear of each return after a loss; `epoch` counts those returns,
 * so a failure can tell later whether the service has come back since.
 */
export function createConnectionWatch() {
  let reachable = true;
  let epoch = 0;
  const listeners = new Set();
  return {
    get reachable() {
      return reachable;
    },
    get epoch() {
      return epoch;
    },
    lost() {
      reachable = false;
    },
    answered() {
      if (reachable) return;
      reachable = true;
      epoch += 1;
      for (const listener of [...listeners]) listener();
    },
    /** Calls `listener` on each return of the service; returns the function that stops it. */
    onBack(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The watch of the service API, fed by every request of `request.js` and by the events socket. */
export const serviceConnection = createConnectionWatch();
