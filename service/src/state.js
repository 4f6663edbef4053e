// Everything the service remembers during a run: the fault switches tests
// flipped and the requests clients sent. Areas that keep data of their own
// register a reset hook so that POST /__test/reset returns them to the start.
import { parseSwitchName, validateSwitchValue, matchingSwitch } from './switches.js';

const logLimit = 5000;

export function createState() {
  const switches = new Map(); // name -> { kind, target, method, path, prefix, value }
  const log = [];
  const resetHooks = [];
  const held = new Set(); // { kind, method, path, release } of requests waiting for a switch to go off
  let nextSeq = 1;

  const faultFor = (kind, method, path) => matchingSwitch(switches.values(), kind, method, path)?.value;

  // Lets go every held request whose switch is off now.
  function releaseHeld() {
    for (const waiter of [...held]) {
      if (faultFor(waiter.kind, waiter.method, waiter.path)) continue;
      held.delete(waiter);
      waiter.release();
    }
  }

  return {
    // value null (or false for non-numeric kinds) turns the switch off.
    setSwitch(name, value) {
      const parsed = parseSwitchName(name);
      if (value === null || value === false) {
        switches.delete(name);
        releaseHeld();
        return;
      }
      validateSwitchValue(parsed.kind, value, parsed.target);
      switches.set(name, { ...parsed, value });
      releaseHeld();
    },

    switchesList() {
      return [...switches].map(([name, sw]) => ({ name, value: sw.value }));
    },

    // The value of the most specific path switch of this kind for the request.
    faultFor,

    // Resolves once no switch of this kind covers the request (at once when none does).
    whileOn(kind, method, path) {
      if (!faultFor(kind, method, path)) return Promise.resolve();
      return new Promise((release) => held.add({ kind, method, path, release }));
    },

    // Lets every held request go, whatever the switches say (the service is closing).
    releaseAll() {
      for (const waiter of held) waiter.release();
      held.clear();
    },

    // The value of a named (non-path) switch, e.g. valueOf('update', 'offer').
    valueOf(kind, target) {
      return switches.get(`${kind}:${target}`)?.value;
    },

    record(entry) {
      log.push({ seq: nextSeq++, time: new Date().toISOString(), ...entry });
      if (log.length > logLimit) log.splice(0, log.length - logLimit);
    },

    requests() {
      return log.slice();
    },

    onReset(hook) {
      resetHooks.push(hook);
    },

    reset() {
      switches.clear();
      log.length = 0;
      for (const hook of resetHooks) hook();
      releaseHeld();
    },
  };
}
