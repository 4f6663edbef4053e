// What the service keeps across restarts when it runs with a state folder (--state): the
// sessions it issued and what users changed. Each store registers one part under a name with
// a snapshot (a JSON value) and a restore of that snapshot, and reports each of its changes
// through the function it gets back; without a state folder nothing listens.
const parts = new Map(); // name -> { snapshot, restore }
let listener = null;

/** Registers a kept part; answers the function its store calls after every change. */
export function keptPart(name, { snapshot, restore }) {
  if (parts.has(name)) throw new Error(`the kept part "${name}" is registered twice`);
  parts.set(name, { snapshot, restore });
  return () => listener?.(name);
}

export const keptParts = () => [...parts].map(([name, part]) => ({ name, ...part }));

/** `onChange(name)` after each change of a part, or null for nobody. */
export function listenToKeptParts(onChange) {
  listener = onChange;
}

/** Throws a TypeError naming `what` unless `ok`; restores use it to refuse a malformed snapshot. */
export function expect(ok, what) {
  if (!ok) throw new TypeError(`expected ${what}`);
}
