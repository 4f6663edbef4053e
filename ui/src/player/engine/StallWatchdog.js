export const CHECK_EVERY_MS = 1000;
/** Checks in a row that find the time standing with data ahead before it is nudged. */
export const NUDGE_AFTER_CHECKS = 3;
/** How far a nudge moves the time. */
export const NUDGE_SECONDS = 0.1;
/** Nudges in a row that do not set the time going before the stall counts as a failure. */
export const NUDGES_PER_POSITION = 3;
/** Data this far ahead of the position means it could play: anything less is waiting for data. */
const PLAYABLE_AHEAD_SECONDS = 0.5;

/** The end of the buffered range that holds `time`, or `time` when none does. */
export function bufferedEnd(video, time) {
  const { buffered } = video;
  for (let i = 0; i < buffered.length; i += 1) {
    if (buffered.start(i) <= time && time < buffered.end(i)) return buffered.end(i);
  }
  return time;
}

/**
 * Watches an element that should play (not paused, not ended) while a stream is on it.
 * When its time stands still it reports `waiting(true)`, so the loader shows whatever the
 * element itself says, and `waiting(false)` once the time moves, the element is paused or
 * the watch stops. When the time stands still although the data of the position is
 * buffered, the element has stalled (its media pipeline sometimes never finishes a seek):
 * after a few checks the watchdog moves the time on a little, which sets it going. When a
 * few nudges in a row do not, it reports `stuck()` and watches no more.
 *
 * The checks run only while the element plays: its `pause` and `ended` stop them and its
 * `play` starts them again, so a paused episode wakes nothing.
 */
export class StallWatchdog {
  constructor(video, { waiting, stuck }) {
    this.video = video;
    this.onWaiting = waiting;
    this.onStuck = stuck;
    this.timer = null;
    this.watching = false;
    this.waiting = false;
    this.onPlay = () => this.resume();
    this.onHalt = () => this.halt();
  }

  /** Watches from now, forgetting what was seen before (a new stream). */
  start() {
    this.stop();
    this.watching = true;
    this.nudges = 0;
    this.video.addEventListener('play', this.onPlay);
    this.video.addEventListener('pause', this.onHalt);
    this.video.addEventListener('ended', this.onHalt);
    if (!this.video.paused && !this.video.ended) this.resume();
  }

  stop() {
    this.watching = false;
    this.video.removeEventListener('play', this.onPlay);
    this.video.removeEventListener('pause', this.onHalt);
    this.video.removeEventListener('ended', this.onHalt);
    this.halt();
  }

  // The element plays (again): the checks start from its time now.
  resume() {
    if (!this.watching || this.timer !== null) return;
    this.lastTime = null;
    this.stillChecks = 0;
    this.timer = setInterval(() => this.check(), CHECK_EVERY_MS);
  }

  // Paused, at its end or no longer watched: nothing to wait for.
  halt() {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
    this.setWaiting(false);
  }

  check() {
    const { video } = this;
    const time = video.currentTime;
    const moved = time !== this.lastTime;
    this.lastTime = time;
    if (moved || video.paused || video.ended) {
      this.stillChecks = 0;
      if (moved) this.nudges = 0; // it plays (or was sent elsewhere): a new position
      this.setWaiting(false);
      return;
    }
    this.stillChecks += 1;
    this.setWaiting(true);
    const end = bufferedEnd(video, time);
    if (end - time < PLAYABLE_AHEAD_SECONDS || this.stillChecks < NUDGE_AFTER_CHECKS) return;
    this.stillChecks = 0;
    if (this.nudges >= NUDGES_PER_POSITION) {
      console.error(`Playback stalled at ${time} s and ${this.nudges} nudges did not set it going`);
      this.stop();
      this.onStuck();
      return;
    }
    console.warn(`Playback stalled at ${time} s with data up to ${end} s: nudging it on`);
    this.nudges += 1;
    video.currentTime = time + NUDGE_SECONDS;
    this.lastTime = video.currentTime; // the nudge itself is no sign of playing
  }

  setWaiting(waiting) {
    if (waiting === this.waiting) return;
    this.waiting = waiting;
    this.onWaiting(waiting);
  }
}
