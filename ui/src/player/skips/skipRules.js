// The rules of skippable moments ("intervals"): which of the service's intervals apply,
// which one a time lies in, and what the skip module learns from the user's decisions.
import { skipCategory } from '../../shared/userSettings.js';

/** The skip module shows an interval this many seconds before its start. */
export const MODULE_LEAD_SECONDS = 2;
/** The length of the module's countdown before it acts by itself. */
export const COUNTDOWN_MS = 5000;

const HISTORY_LENGTH = 3;
const LEARNABLE = ['skip', 'no_skip'];

/**
 * The intervals of an answer that the player uses, in the answer's order: those of the
 * current translation, and of those only the moderated ones unless the category says all
 * (none at all for "none").
 */
export function usableSkips(answer, translationTitle, storedCategory) {
  const category = skipCategory(storedCategory);
  if (category === 'none') return [];
  return answer.filter(
    (skip) => skip?.translation === translationTitle && (category === 'all' || skip.moderated === true),
  );
}

/** The first interval of the list with `from` − lead ≤ time ≤ `to`, or undefined. */
export const intervalAt = (time, skips, lead) => skips?.find((skip) => skip.from - lead <= time && time <= skip.to);

/** The stored history as a list: split at ",", empty pieces dropped. */
export const readHistory = (stored) => (stored ?? '').split(',').filter((entry) => entry !== '');

/**
 * What the module does by itself: the word of the two newest decisions when they agree
 * ("skip" or "no_skip"), or '' when it waits for a button.
 */
export function learnedAction(history) {
  const [newest, before] = history;
  return history.length >= 2 && newest === before && LEARNABLE.includes(newest) ? newest : '';
}

/** The history to store after a decision: the decision, then the first two entries read at start. */
export const historyAfter = (decision, history) =>
  [decision, ...history.slice(0, HISTORY_LENGTH - 1)].filter((entry) => entry !== '').join(',');

/** An interval the module can act on has an id. */
export const hasId = (skip) => skip?.id !== undefined && skip?.id !== null;
