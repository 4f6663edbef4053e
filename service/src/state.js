// Everything the service remembers during a run: the fault switches tests
// flipped and the requests clients sent. Areas that keep data of their own
// register a reset hook so that POST /__test/reset returns them to the start.
import { parseSwitchName, validateSwitchValue, matchingSwitch } from './switches.js';

const logLimit = 5000;

export function createState() {
  const switches = new Map(); // name -> { kind, target, method, path, prefix, value }
  const log = [];
  const resetHooks = [];
  let nextSeq = 1;

  return {
    // value null (or false for non-numeric kinds) turns the switch off.
    setSwitch(name, value) {
      const parsed = parseSwitchName(name);
      if (value === null || value === false) {
        switches.delete(name);
        return;
      }
      validateSwitchValue(parsed.kind, value, parsed.target);
      switches.set(name, { ...parsed, value });
    },

    switchesList() {
      return [...switches].map(([name, sw]) => ({ name, value: sw.value }));
    },

    // The value of the most specific path switch of this kind for the request.
    faultFor(kind, method, path) {
      return matchingSwitch(switches.values(), kind, method, path)?.value;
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
    },
  };
}
