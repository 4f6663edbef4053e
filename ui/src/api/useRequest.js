import { useEffect, useRef, useState } from 'react';
import { isConnectionFailure, serviceConnection } from './connection.js';

/**
 * Keys are equal when they are the same value, or arrays of the same values: a page can
 * write `[titleId, episode, translation]` inline without starting a request per render.
 */
export function sameKey(a, b) {
  if (Object.is(a, b)) return true;
  return Array.isArray(a) && Array.isArray(b) && a.length === b.length && a.every((item, i) => Object.is(item, b[i]));
}

const isIdle = (key) => key === undefined || key === null;

/** The first key seen among equal ones, so that an effect depending on it runs once per key. */
function useKept(key) {
  const kept = useRef(key);
  if (!sameKey(kept.current, key)) kept.current = key;
  return kept.current;
}

const NOTHING = { key: undefined, data: undefined, error: undefined, lastData: undefined, epoch: undefined };

/**
 * Calls `reload` when the service comes back after `failedAt` (the connection watch's
 * epoch when the failure was seen): at once when it already has, else on its return.
 * Does nothing while `failedAt` is undefined.
 */
export function useReloadWhenBack(failedAt, reload, connection = serviceConnection) {
  const latestReload = useRef(reload);
  useEffect(() => {
    latestReload.current = reload;
  });
  useEffect(() => {
    if (failedAt === undefined) return undefined;
    if (connection.epoch !== failedAt) {
      latestReload.current();
      return undefined;
    }
    return connection.onBack(() => latestReload.current());
  }, [failedAt, connection]);
}

/**
 * Runs `run(signal, key)` once for each `key` a component shows and keeps its outcome.
 *
 * - A new key aborts the request of the previous key through its AbortSignal, and an
 *   answer of a key that is no longer current is dropped, so a late answer never
 *   overwrites a newer one. Unmounting aborts the request too.
 * - One request per key: React strict mode's trial unmount and remount keeps the request
 *   running instead of aborting and sending it again.
 * - An undefined or null key means there is nothing to load: no request, not busy.
 *
 * Returns `{ data, error, busy, unreachable }` for the current key: busy until its request
 * settles, then either data (what `run` resolved with) or error (what it rejected with;
 * aborts of superseded keys are never reported). With `keepData`, data is instead the
 * latest data any key resolved with, kept while a newer key loads and when it fails.
 *
 * `unreachable` is true when the error is a connection failure (no answer, or a 5xx):
 * the page says so instead of showing an empty answer. The same key is then asked again,
 * busy once more, as soon as the service answers again (a later request or the events
 * socket's reconnect tells).
 *
 *     const { data: episodes, busy } = useRequest(titleId, (signal) => fetchEpisodes(titleId, { signal }));
 *     const { data: sources } = useRequest([titleId, episode, translation], (signal) => ...);
 */
export function useRequest(key, run, { keepData = false } = {}) {
  const [settled, setSettled] = useState(NOTHING);
  const current = useRef(null); // { key, controller, closing } of the request in flight for the current key
  const latestRun = useRef(run);
  const keptKey = useKept(key);
  const [attempt, setAttempt] = useState(0); // a new attempt asks the same key again

  useEffect(() => {
    latestRun.current = run;
  });

  useEffect(() => {
    const active = current.current;
    if (active && sameKey(active.key, keptKey) && active.attempt === attempt) {
      // Strict mode's remount of the same key: the request already running is the one.
      active.closing = false;
    } else {
      active?.controller.abort();
      current.current = null;
      if (!isIdle(keptKey)) current.current = start(keptKey);
    }

    return () => {
      const request = current.current;
      if (!request) return;
      // A key change or a real unmount aborts; a strict-mode remount that follows at once
      // (before this microtask) reclaims the request instead.
      request.closing = true;
      queueMicrotask(() => {
        if (!request.closing) return;
        request.controller.abort();
        if (current.current === request) current.current = null;
      });
    };

    function start(requestKey) {
      // An outcome kept from an earlier visit of this key (A, B, A again) is not this request's.
      setSettled((before) => (sameKey(before.key, requestKey) ? { ...NOTHING, lastData: before.lastData } : before));
      const controller = new AbortController();
      const request = { key: requestKey, attempt, controller, closing: false };
      const stillCurrent = () => current.current === request && !controller.signal.aborted;
      let answer;
      try {
        answer = Promise.resolve(latestRun.current(controller.signal, requestKey));
      } catch (error) {
        answer = Promise.reject(error);
      }
      answer.then(
        (data) => {
          if (stillCurrent()) setSettled({ ...NOTHING, key: requestKey, data, lastData: data });
        },
        (error) => {
          if (!stillCurrent()) return;
          const epoch = isConnectionFailure(error) ? serviceConnection.epoch : undefined;
          setSettled((before) => ({ key: requestKey, data: undefined, error, lastData: before.lastData, epoch }));
        },
      );
      return request;
    }
  }, [keptKey, attempt]);

  const idle = isIdle(key);
  const done = !idle && settled !== NOTHING && sameKey(settled.key, key);
  const failedAt = done ? settled.epoch : undefined;
  useReloadWhenBack(failedAt, () => setAttempt((n) => n + 1));
  return {
    data: keepData ? settled.lastData : done ? settled.data : undefined,
    error: done ? settled.error : undefined,
    busy: !idle && !done,
    unreachable: failedAt !== undefined,
  };
}
