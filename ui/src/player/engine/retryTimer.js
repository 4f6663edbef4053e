const FIRST_PAUSE_MS = 2000;
const LONGEST_PAUSE_MS = 30000;
/** How long a series of failures is tried again before the stream is given up. */
export const GIVE_UP_AFTER_MS = 10 * 60 * 1000;

/** The pause before try number `attempt` (0 for the first): 2 s, doubling, at most 30 s. */
export const retryPauseMs = (attempt) => Math.min(FIRST_PAUSE_MS * 2 ** attempt, LONGEST_PAUSE_MS);

/**
 * Tries an action again after a pause that grows with every failure of a series, until
 * `reset` ends the series (something worked, or the stream changed) or the series has
 * lasted `giveUpAfterMs`. One try waits at a time; `now()` runs it at once.
 */
export class RetryTimer {
  constructor({ giveUpAfterMs = GIVE_UP_AFTER_MS } = {}) {
    this.giveUpAfterMs = giveUpAfterMs;
    this.timer = null;
    this.action = null;
    this.attempt = 0;
    this.startedAt = 0;
  }

  /** Whether a series of failures runs: a try was scheduled since the last reset. */
  get failing() {
    return this.attempt > 0;
  }

  /**
   * Runs `action` after the next pause of the series and returns that pause in ms; returns
   * null, scheduling nothing, once the series has lasted too long.
   */
  schedule(action) {
    this.cancel();
    if (this.attempt === 0) this.startedAt = Date.now();
    else if (Date.now() - this.startedAt >= this.giveUpAfterMs) return null;
    const pause = retryPauseMs(this.attempt);
    this.attempt += 1;
    this.action = action;
    this.timer = setTimeout(() => this.runWaiting(), pause);
    return pause;
  }

  /** Runs the waiting try now (the network is back, say); nothing when none waits. */
  now() {
    if (this.timer !== null) this.runWaiting();
  }

  /** Ends the series: no try waits, and the next failure starts again from the shortest pause. */
  reset() {
    this.cancel();
    this.attempt = 0;
  }

  cancel() {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    this.action = null;
  }

  runWaiting() {
    const { action } = this;
    this.cancel();
    action();
  }
}
