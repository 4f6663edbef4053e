import { useCallback, useEffect, useRef, useState } from 'react';
import { setPersistentItem } from '../../persist/localStorageMirror.js';
import {
  COUNTDOWN_MS,
  MODULE_LEAD_SECONDS,
  hasId,
  historyAfter,
  intervalAt,
  learnedAction,
  readHistory,
} from './skipRules.js';
import { SKIP_HISTORY_KEY as HISTORY_KEY } from '../../shared/userSettings.js';

const TICK_MS = 10;

const within = (skip, time) => skip.from - MODULE_LEAD_SECONDS <= time && time <= skip.to;
/** Whether the list still holds the interval (the same record, or a fresh copy with its id). */
const stillListed = (skips, skip) => skips.some((s) => s === skip || (hasId(skip) && s?.id === skip.id));

/**
 * The skip module's memory for one visit of the player page, and its two actions.
 *
 * Each change of `time` may offer the interval it lies in (from 2 s before its start),
 * once per visit: an interval offered before, or declined with "watch", is not offered
 * again. When the two newest decisions of the stored history agree, an offer starts a
 * 5 s countdown that then takes that decision by itself; it advances every 10 ms only
 * while the element plays, is not buffering and has a position and a duration. A
 * countdown ends without acting when the position leaves its interval (a seek away, or
 * another episode whose list lacks it); a button press ends it too.
 *
 * Returns `{ offered, auto, remaining, watch, skip }`: the interval shown (or null), the
 * countdown's action ('skip', 'no_skip' or ''), its milliseconds left, and the button
 * actions for the offered interval.
 */
export function useSkipModule({ skips, time, seek, duration, buff, pausedRef }) {
  // Read once: this visit's decisions count from the next visit on.
  const [history] = useState(() => readHistory(localStorage.getItem(HISTORY_KEY)));
  const memory = useRef({ active: null, offeredIds: [], declinedIds: [] });
  const [offered, setOffered] = useState(null);
  const [auto, setAuto] = useState('');
  const [remaining, setRemaining] = useState(COUNTDOWN_MS);
  const remainingRef = useRef(COUNTDOWN_MS);
  const latest = useRef({ skips, time, duration, buff, seek });

  useEffect(() => {
    latest.current = { skips, time, duration, buff, seek };
  });

  const watch = useCallback(
    (skip) => {
      if (!hasId(skip)) return;
      memory.current.declinedIds.push(skip.id);
      setPersistentItem(HISTORY_KEY, historyAfter('no_skip', history));
    },
    [history],
  );

  const skipOver = useCallback(
    (skip) => {
      if (!hasId(skip)) return;
      latest.current.seek(skip.to);
      setPersistentItem(HISTORY_KEY, historyAfter('skip', history));
    },
    [history],
  );

  // A countdown whose interval the position has left ends without acting.
  useEffect(() => {
    const { active } = memory.current;
    if (!auto || !active) return;
    if (stillListed(skips, active) && within(active, time)) return;
    memory.current.active = null;
    setAuto('');
    setOffered(null);
  }, [auto, skips, time]);

  // Each position may offer the interval it lies in.
  useEffect(() => {
    const { skips: list } = latest.current;
    if (!time || !list) return;
    const found = intervalAt(time, list, MODULE_LEAD_SECONDS);
    const m = memory.current;
    if (!found || m.declinedIds.includes(found.id)) {
      setOffered(null);
      return;
    }
    if (found === m.active || m.offeredIds.includes(found.id)) return;
    setOffered(found);
    m.active = found;
    m.offeredIds.unshift(found.id);
    const word = learnedAction(history);
    if (word) {
      remainingRef.current = COUNTDOWN_MS;
      setRemaining(COUNTDOWN_MS);
      setAuto(word);
    }
  }, [time, history]);

  // The countdown: 10 ms steps while there is something to count for.
  useEffect(() => {
    if (!auto) return undefined;
    const timer = setInterval(() => {
      const m = memory.current;
      const { time: position, duration: length, buff: buffering } = latest.current;
      if (!m.active || pausedRef.current || buffering || !position || !length) return;
      remainingRef.current -= TICK_MS;
      setRemaining(remainingRef.current);
      if (remainingRef.current > 0) return;
      const target = m.active;
      m.active = null;
      clearInterval(timer);
      setAuto('');
      if (auto === 'skip') skipOver(target);
      else watch(target);
    }, TICK_MS);
    return () => clearInterval(timer);
  }, [auto, pausedRef, skipOver, watch]);

  /** A button press stops a running countdown; then the button's own action is taken. */
  const press = (action) => () => {
    setAuto('');
    action(offered);
  };

  return { offered, auto, remaining, watch: press(watch), skip: press(skipOver) };
}
