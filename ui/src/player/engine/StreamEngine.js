import { MESSAGES } from '../alerts/messages.js';
import { HLS_CONFIG } from './hlsConfig.js';
import { RetryTimer } from './retryTimer.js';
import { FAILURE, isRefusal } from './failures.js';
import { StallWatchdog, bufferedEnd } from './StallWatchdog.js';

// hls.js comes in a chunk of its own, fetched with the first stream.
const importHls = () => import('hls.js').then((module) => module.default);

const HLS_TYPE = 'application/vnd.apple.mpegurl';
const BUFFER_RESET_MS = 500;
/** Fatal media errors of one stream that are recovered; the next one gives the stream up. */
const MEDIA_RECOVERIES = 2;
const MEDIA_ERR_DECODE = 3; // MediaError's code for media the element cannot decode
/**
 * Buffered this far ahead, a paused stream has (about) all the engine would load: it rests.
 * The element's ranges, where audio and video overlap, end a fragment or so short of the
 * engine's own 30 s, so a third of it is left for that.
 */
const REST_AHEAD_SECONDS = (HLS_CONFIG.maxBufferLength * 2) / 3;
/** Buffered up to this near the end, too. */
const END_SLACK_SECONDS = 0.5;

/**
 * Plays stream URLs in one video element. It owns the hls.js instance of a player visit
 * (created for the first stream that needs it and reused for later ones), the instance's
 * listeners and its timers: the buffer reset, the retry after a network failure and the
 * stall watchdog. A new stream or `unload` clears them; `destroy` releases everything.
 *
 * Every failure ends, one way or the other:
 * - a network failure hls.js gives up on (no answer, a server fault) is tried again, from
 *   where the element stands, after a pause that grows to 30 s (at once when the browser
 *   says it is online again), until media arrives; after 10 minutes the stream is given up;
 * - a refusal (4xx) of the playlist or a segment gives the stream up at once;
 * - a fatal media error is recovered, then recovered with the audio codec swapped, and the
 *   third of a stream gives it up; so does a stall that the watchdog's nudges do not end.
 * Giving up stops loading, pauses the element and reports `failed(kind)` (a FAILURE).
 *
 * A paused element whose buffer holds all the engine would load lets the engine rest: its
 * loading stops (hls.js otherwise checks its buffer ten times a second for as long as the
 * page is open) and starts again from the element's position at its next play or seek.
 *
 * `events` (read at call time, so the owner may swap them):
 * - `message(text)`: a player message to show;
 * - `play()`: ask the element to play;
 * - `bufferMark(seconds)`: the target buffer time of the fragment being loaded;
 * - `waiting(isWaiting)`: whether the element should play but stands still (no data yet,
 *   or a stall being worked on), so the owner shows that it waits;
 * - `failed(kind)`: the stream was given up.
 */
export class StreamEngine {
  constructor(video, events, { loadHls = importHls } = {}) {
    this.video = video;
    this.events = events;
    this.loadHls = loadHls;
    this.hls = null;
    this.url = null;
    this.resetTimer = null;
    this.retry = new RetryTimer();
    this.watchdog = new StallWatchdog(video, {
      waiting: (waiting) => this.events.waiting(waiting),
      stuck: () => this.fail(FAILURE.media),
    });
    this.mediaFailures = 0; // fatal media errors of the current stream
    this.givenUp = false; // the current stream failed for good
    this.onOnline = () => this.retry.now();
    window.addEventListener('online', this.onOnline);
    this.onElementError = () => this.elementFailed();
    video.addEventListener('error', this.onElementError);
    this.resting = false; // the engine's loading stopped while the element is paused
    this.onPause = () => this.restIfFull();
    this.onWake = () => this.wake();
    video.addEventListener('pause', this.onPause);
    video.addEventListener('play', this.onWake);
    video.addEventListener('seeking', this.onWake);
    this.startListener = null; // puts an element-played stream at its start position
    this.ticket = 0; // the latest load; an older one still waiting for hls.js gives way
    this.destroyed = false;
  }

  /**
   * Hands the URL to the element or the engine. Resolves with true once the stream is
   * attached (or nothing can play it here), false when a later load, `unload` or
   * `destroy` came first; then nothing was changed.
   *
   * `startAt` (seconds) is where the stream begins; absent or 0, at its beginning.
   */
  async load(url, { startAt } = {}) {
    this.clearStartListener();
    const ticket = this.supersede();
    let Hls = null;
    try {
      Hls = await this.loadHls();
    } catch (error) {
      console.error('hls.js failed to load:', error);
    }
    if (this.destroyed || ticket !== this.ticket) return false;

    this.clearTimers(); // they belong to the stream that goes
    this.mediaFailures = 0;
    this.givenUp = false;
    if (Hls?.isSupported()) {
      if (url.endsWith('mp4')) {
        this.detachEngine();
        this.video.src = url;
      } else {
        const hls = this.hls ?? this.create(Hls);
        if (hls.media) hls.detachMedia();
        this.url = url;
        hls.loadSource(url);
        hls.attachMedia(this.video);
      }
    } else if (this.video.canPlayType(HLS_TYPE)) {
      this.video.src = url;
    }
    this.startAtOnceKnown(startAt);
    this.watchdog.start();
    return true;
  }

  /** Takes the current stream off the element, so nothing of it plays or reports on. */
  unload() {
    this.supersede();
    this.clearStartListener();
    this.detachEngine(); // also stops the engine's timers
    this.watchdog.stop();
    this.emptyElement();
  }

  /**
   * Releases the engine (its worker, media source and buffers), its listeners and its
   * timers, and empties the element, so that the engine's media pipeline goes with the
   * visit rather than with the element's collection; the object is done.
   */
  destroy() {
    this.destroyed = true;
    window.removeEventListener('online', this.onOnline);
    this.video.removeEventListener('error', this.onElementError);
    this.video.removeEventListener('pause', this.onPause);
    this.video.removeEventListener('play', this.onWake);
    this.video.removeEventListener('seeking', this.onWake);
    this.supersede();
    this.clearStartListener();
    this.dropEngine();
    this.watchdog.stop();
    this.emptyElement();
  }

  // Without a source and loaded again, the element lets go of its media and pipeline.
  emptyElement() {
    this.video.pause();
    if (this.video.hasAttribute('src')) {
      this.video.removeAttribute('src');
      this.video.load();
    }
  }

  /** Makes a load still waiting for hls.js give way; the stream playing now goes on. */
  supersede() {
    this.ticket += 1;
    return this.ticket;
  }

  // Every stream is loaded from its beginning and the element then sent to the start
  // position, once it knows the duration. (Had the engine begun loading at the position,
  // the browser would drop every audio frame appended later for a time before it: a seek
  // back would never finish.)
  startAtOnceKnown(startAt) {
    if (!(startAt > 0)) return;
    const video = this.video;
    this.startListener = () => {
      this.startListener = null;
      video.currentTime = startAt;
    };
    video.addEventListener('loadedmetadata', this.startListener, { once: true });
  }

  // A stream the element plays itself failed: its address (a refusal looks the same to the
  // element as a file it cannot read), or its media.
  elementFailed() {
    if (this.hls?.media || !this.video.hasAttribute('src')) return; // the engine's errors come as its own
    const code = this.video.error?.code;
    console.error('The element failed to play the stream:', this.video.error);
    this.fail(code === MEDIA_ERR_DECODE ? FAILURE.media : FAILURE.gone);
  }

  clearStartListener() {
    if (this.startListener) this.video.removeEventListener('loadedmetadata', this.startListener);
    this.startListener = null;
  }

  create(Hls) {
    const hls = new Hls({ ...HLS_CONFIG });
    const { Events } = Hls;
    // A stream given up before the element was attached (a refused playlist answers fast) stays paused.
    hls.on(Events.MEDIA_ATTACHED, () => this.givenUp || this.events.play());
    hls.on(Events.ERROR, (_, data) => this.onError(Hls, hls, data));
    hls.on(Events.MANIFEST_PARSED, (_, data) => console.log(`Найдено уровней качества: ${data?.levels?.length ?? 0}`));
    hls.on(Events.FRAG_LOADING, (_, data) => this.events.bufferMark(data?.targetBufferTime ?? 0));
    hls.on(Events.FRAG_LOADED, () => this.retry.reset()); // media arrives: the network is back
    hls.on(Events.FRAG_BUFFERED, () => this.restIfFull());
    this.hls = hls;
    return hls;
  }

  // Paused with all the engine would load: its loading stops until the element plays or seeks.
  restIfFull() {
    const { hls, video } = this;
    if (this.resting || !hls?.media || !video.paused || this.givenUp) return;
    const time = video.currentTime;
    const end = bufferedEnd(video, time);
    if (end - time < REST_AHEAD_SECONDS && !(end >= video.duration - END_SLACK_SECONDS)) return;
    this.resting = true;
    hls.stopLoad();
  }

  wake() {
    if (!this.resting) return;
    this.resting = false;
    if (this.hls?.media && !this.givenUp) this.hls.startLoad(this.video.currentTime);
  }

  detachEngine() {
    this.clearTimers();
    if (this.hls?.media) {
      this.hls.stopLoad();
      this.hls.detachMedia();
    }
  }

  // After this, the next stream that needs the engine gets a new instance.
  dropEngine() {
    this.clearTimers();
    const hls = this.hls;
    this.hls = null;
    hls?.destroy();
  }

  onError(Hls, hls, data) {
    if (hls !== this.hls) return;
    console.error(data);
    if (data.fatal) {
      switch (data.type) {
        case Hls.ErrorTypes.NETWORK_ERROR:
          console.error('Network error', data);
          if (isRefusal(data)) {
            this.fail(FAILURE.gone);
            return;
          }
          // The message tells of the failure once, not of every try that fails with it.
          if (!this.retry.failing) this.events.message(MESSAGES.networkError);
          this.retryLater(hls);
          return;
        case Hls.ErrorTypes.MEDIA_ERROR:
          console.error('Media error', data);
          this.recoverMedia(hls);
          return;
        default:
          // The engine cannot go on with this stream; the next stream gets a new one.
          this.dropEngine();
          this.fail(FAILURE.media);
          return;
      }
    }
    if (data.details === Hls.ErrorDetails.BUFFER_FULL_ERROR) {
      console.warn('Buffer full error encountered, attempting to recover');
      this.resetBuffer(hls);
    }
    // Any other non-fatal error is the engine's own business.
  }

  // Stops loading, then after half a second loads again and asks the element to play.
  resetBuffer(hls) {
    if (!hls.media) return;
    hls.stopLoad();
    if (this.resetTimer !== null) clearTimeout(this.resetTimer);
    this.resetTimer = setTimeout(() => {
      this.resetTimer = null;
      if (hls !== this.hls || !hls.media) return;
      hls.startLoad();
      this.events.play();
    }, BUFFER_RESET_MS);
  }

  // First the engine's own recovery, then the same with the other audio codec, then no more.
  recoverMedia(hls) {
    this.mediaFailures += 1;
    if (this.mediaFailures > MEDIA_RECOVERIES) {
      this.fail(FAILURE.media);
      return;
    }
    this.events.message(MESSAGES.mediaError);
    if (this.mediaFailures === MEDIA_RECOVERIES) hls.swapAudioCodec();
    hls.recoverMediaError();
  }

  /** Gives the stream up: nothing more is loaded or tried, and the element is paused. */
  fail(kind) {
    this.givenUp = true;
    this.clearTimers();
    this.watchdog.stop();
    this.hls?.stopLoad();
    this.video.pause();
    this.events.failed(kind);
  }

  // The engine stopped loading for good: load again from where the element stands (the
  // whole stream when not even its playlist came), same URL, so the same quality.
  retryLater(hls) {
    const pause = this.retry.schedule(() => {
      if (hls !== this.hls || !hls.media) return;
      if (hls.levels?.length) hls.startLoad(this.video.currentTime);
      else hls.loadSource(this.url);
    });
    if (pause === null) this.fail(FAILURE.network);
    else console.warn(`Network error: loading again in ${pause / 1000} s`);
  }

  clearTimers() {
    if (this.resetTimer !== null) clearTimeout(this.resetTimer);
    this.resetTimer = null;
    this.retry.reset();
    this.resting = false; // a rest belongs to the stream that goes
  }
}
