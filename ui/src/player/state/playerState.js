// The player page's state, one visit long, and the one reducer that changes it.
//
// - `key`: what the page plays now, [title id, episode number, translation title], or null.
// - `sources`, `skips`: the server's answers, each held once with the key it was asked for.
//   Read through the selectors below, which give nothing of another key.
// - `choice`: the quality option the page wants on the element, with the key of its list
//   and where the stream should start.
// - `stream`: the option whose stream is on the element, with the key it was loaded for.
//   Reports (progress, watch data, presence) go out only for a stream of the current key.
// - `preferredQuality`: the quality the user picked last during this visit.
// - `lookup`: the number of the key's source lookup; a new number asks the service again.
//   `relookup` says where the stream of that new answer starts and which quality it keeps.
// - `failure`: the stream was given up ({ message }); nothing plays until the user asks
//   for it again or picks something else.
// - the element's reports: position, duration, paused, buffering, buffer mark; `stalled`,
//   the engine's word that the element should play but stands still; and the
//   volume and speed the user set.
import { MESSAGES, streamProblem } from '../alerts/messages.js';
import { sameKey } from './streamKey.js';

/** The duration assumed until the element reports one. */
export const INITIAL_DURATION = 3599;

export function initialPlayerState({ volume }) {
  return {
    key: null,
    sources: null,
    skips: null,
    choice: null,
    stream: null,
    preferredQuality: null,
    lookup: 0,
    relookup: null,
    failure: null,
    position: 0,
    duration: INITIAL_DURATION,
    paused: true,
    buffering: false,
    stalled: false,
    bufferMark: 0,
    volume,
    speed: 1,
  };
}

const NO_SKIPS = Object.freeze([]);
/** A number the element can stand at (NaN is what it reports before it knows). */
export const isNumber = (value) => typeof value === 'number' && !Number.isNaN(value);

// Selectors: what the page shows and reports.

/** Whether the stream on the element was loaded for the current key. */
export const streamIsCurrent = (state) => state.stream !== null && sameKey(state.stream.key, state.key);

/** The source list of the current key; undefined until its answer is there. */
export const currentQualities = (state) =>
  state.sources !== null && sameKey(state.sources.key, state.key) ? state.sources.list : undefined;

/**
 * The current quality option: the one playing for the current key, else the one chosen
 * for it (a choice that cannot play, such as a Premium marker, leaves the playing one).
 */
export function currentOption(state) {
  if (streamIsCurrent(state)) return state.stream.option;
  return state.choice !== null && sameKey(state.choice.key, state.key) ? state.choice.option : undefined;
}

/** The skip intervals of the current key; none until its answer is there. */
export const currentSkips = (state) => (state.skips !== null && sameKey(state.skips.key, state.key) ? state.skips.list : NO_SKIPS);

/** Whether the current key's choice is nothing the element can play (an empty list, an empty URL, a marker). */
const choiceUnplayable = (state) => state.choice !== null && streamProblem(state.choice.option?.src) !== undefined;

/**
 * Whether the loader shows: while buffering or stalled, while the current key's stream is being
 * looked up (again) or loaded, and while the element has no position or duration; never once
 * the stream was given up.
 */
export function isWaiting(state) {
  if (state.failure !== null) return false;
  if (state.buffering || state.stalled || state.relookup !== null) return true;
  if (state.key !== null && !streamIsCurrent(state) && !choiceUnplayable(state)) return true;
  return !isNumber(state.duration) || state.duration === 0 || !isNumber(state.position);
}

/** Two options are the same option when their stream URLs are equal. */
export const sameOption = (a, b) => a != null && b != null && a.src === b.src;

/**
 * The option a new list starts with: the first playable one of the quality the user
 * picked last, else the list's first.
 */
export function startingOption(list, preferredQuality) {
  const preferred =
    preferredQuality === null
      ? undefined
      : list.find((option) => Number(option.quality) === preferredQuality && streamProblem(option.src) === undefined);
  return preferred ?? list[0];
}

// Actions.

export const playerActions = {
  /** The store's title, episode or translation changed: the page now plays `key`. */
  keyChanged: (key) => ({ type: 'keyChanged', key }),
  /** The source list of `key` arrived; `resumeAt` is the saved position to start at, if any. */
  sourcesArrived: (key, list, resumeAt) => ({ type: 'sourcesArrived', key, list, resumeAt }),
  /** The usable skip intervals of `key` arrived (an empty list after a failure). */
  skipsArrived: (key, list) => ({ type: 'skipsArrived', key, list }),
  /** The stream's address was refused: ask for the sources once more, or give up when that was done. */
  streamRefused: () => ({ type: 'streamRefused' }),
  /** The stream was given up, saying `message`. */
  streamFailed: (message) => ({ type: 'streamFailed', message }),
  /** The lookup of `key`'s sources failed as a whole. */
  sourcesFailed: (key) => ({ type: 'sourcesFailed', key }),
  /** The user asks for the given-up stream again: its sources are looked up anew. */
  retryAsked: () => ({ type: 'retryAsked' }),
  /** The user picked an option of the current list. */
  qualityPicked: (option) => ({ type: 'qualityPicked', option }),
  /** The stream of `choice` is on the element. */
  streamAttached: (choice) => ({ type: 'streamAttached', choice }),
  /** The stream was taken off the element. */
  streamRemoved: () => ({ type: 'streamRemoved' }),
  /** A "timeupdate" of the element. */
  timeReported: ({ position, duration, paused }) => ({ type: 'timeReported', position, duration, paused }),
  /** A seek put the element at `position`. */
  positionSet: (position) => ({ type: 'positionSet', position }),
  pausedSet: (paused) => ({ type: 'pausedSet', paused }),
  bufferingSet: (buffering) => ({ type: 'bufferingSet', buffering }),
  stallSet: (stalled) => ({ type: 'stallSet', stalled }),
  bufferMarked: (seconds) => ({ type: 'bufferMarked', seconds }),
  volumeSet: (volume) => ({ type: 'volumeSet', volume }),
  speedSet: (speed) => ({ type: 'speedSet', speed }),
};

const atStart = { position: 0, buffering: false, bufferMark: 0 };

// The sources of the current key asked for again, for a stream that goes on from where it stopped.
function lookUpAgain(state) {
  const quality = streamIsCurrent(state) ? Number(state.stream.option.quality) : null;
  return { ...state, failure: null, lookup: state.lookup + 1, relookup: { at: state.position, quality } };
}

// The option of a list asked for again: the same quality as before when it can play, else the usual one.
function relookupOption(list, { quality }, preferredQuality) {
  const same = list.find((option) => Number(option.quality) === quality && streamProblem(option.src) === undefined);
  return same ?? startingOption(list, preferredQuality);
}

const handlers = {
  keyChanged(state, { key }) {
    if (sameKey(key, state.key)) return state;
    // Nothing of the previous key stays offered or drawn; its stream, still on the element
    // until the engine's owner takes it off, no longer counts.
    return { ...state, ...atStart, key, sources: null, skips: null, choice: null, relookup: null, failure: null };
  },

  sourcesArrived(state, { key, list, resumeAt }) {
    if (!sameKey(key, state.key)) return state;
    if (currentQualities(state) === list) return state;
    const sources = { key: state.key, list };
    if (state.relookup === null) {
      const option = startingOption(list, state.preferredQuality);
      return { ...state, sources, choice: { key: state.key, option, startAt: resumeAt } };
    }
    // Asked again: this answer is the last word; what it cannot play is given up.
    const option = relookupOption(list, state.relookup, state.preferredQuality);
    const choice = { key: state.key, option, startAt: state.relookup.at, again: true };
    const problem = streamProblem(option?.src);
    return { ...state, sources, choice, relookup: null, failure: problem === undefined ? null : { message: problem } };
  },

  streamRefused(state) {
    if (state.choice?.again) return { ...state, failure: { message: MESSAGES.networkError } };
    return lookUpAgain(state);
  },

  streamFailed: (state, { message }) => ({ ...state, failure: { message } }),

  sourcesFailed(state, { key }) {
    if (!sameKey(key, state.key) || state.relookup === null) return state;
    return { ...state, relookup: null, failure: { message: MESSAGES.networkError } };
  },

  retryAsked: (state) => lookUpAgain(state),

  skipsArrived(state, { key, list }) {
    if (!sameKey(key, state.key)) return state;
    return { ...state, skips: { key: state.key, list } };
  },

  qualityPicked(state, { option }) {
    if (!currentQualities(state)?.includes(option)) return state;
    if (sameOption(option, currentOption(state))) return state;
    // The new stream goes on from where the playing one is.
    const startAt = streamIsCurrent(state) && state.position > 0 ? state.position : undefined;
    return { ...state, preferredQuality: Number(option.quality), choice: { key: state.key, option, startAt }, failure: null };
  },

  streamAttached(state, { choice }) {
    if (choice !== state.choice) return state;
    return { ...state, ...atStart, position: choice.startAt ?? 0, stream: { key: choice.key, option: choice.option } };
  },

  streamRemoved(state) {
    return { ...state, ...atStart, stream: null, paused: true };
  },

  // Reports of the element count only while it holds the current key's stream: a late one
  // of a stream taken off must not show, or be saved, as the new episode's position.
  timeReported(state, { position, duration, paused }) {
    if (!streamIsCurrent(state)) return state;
    return { ...state, position, duration, paused };
  },

  positionSet: (state, { position }) => ({ ...state, position }),
  pausedSet: (state, { paused }) => ({ ...state, paused }),
  bufferingSet: (state, { buffering }) => ({ ...state, buffering }),
  stallSet: (state, { stalled }) => ({ ...state, stalled }),
  bufferMarked: (state, { seconds }) => ({ ...state, bufferMark: seconds }),
  volumeSet: (state, { volume }) => ({ ...state, volume }),
  speedSet: (state, { speed }) => ({ ...state, speed }),
};

export function playerReducer(state, action) {
  const handle = handlers[action.type];
  if (!handle) throw new TypeError(`Unknown player action ${action.type}`);
  return handle(state, action);
}
