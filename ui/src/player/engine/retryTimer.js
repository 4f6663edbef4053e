const FIRST_PAUSE_MS = 2000;
const LONGEST_PAUSE_MS = 30000;

/** The pause before try number `attempt` (0 for the first): 2 s, doubling, at most 30 s. */
export const retryPauseMs = (attempt) => Math.min(FIRST_PAUSE_MS * 2 ** attempt, LONGEST_PAUSE_MS);

/**
 * Tries an action again after a pause that grows with every failure of a series, until
 * `reset` ends the series (something worked, or the stream changed). One try waits at a time.
 */
export class RetryTimer {
  constructor() {
    this.timer = null;
    this.attempt = 0;
  }

  /** Whether a series of failures runs: a try was scheduled since the last reset. */
  get failing() {
    return this.attempt > 0;
  }

  /** Runs `action` after the next pause of the series; returns that pause in ms. */
  schedule(action) {
    this.cancel();
    const pause = retryPauseMs(this.attempt);
    this.attempt += 1;
    this.timer = setTimeout(() => {
      this.timer = null;
      action();
    }, pause);
    return pause;
  }

  /** Ends the series: no try waits, and the next failure starts again from the shortest pause. */
  reset() {
    this.cancel();
    this.attempt = 0;
  }

  cancel() {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
