// Fault switches that tests flip over HTTP. A switch is named "<kind>:<target>";
// the target is a path, optionally preceded by a method ("POST /api/x") and
// optionally ending in "*" to cover every path under a prefix. Areas of the
// service may register further kinds for their own behaviour (e.g. offering
// an update); the three fault kinds below apply to every route.
import { HttpError } from './http.js';

const kinds = new Map();

// pathTarget: the part after the colon names a route ("[METHOD ]/path[*]");
// otherwise it is a free name that the defining area reads itself.
// validate(value, target) answers null for a good value or the problem as a text.
export function defineSwitchKind(kind, { validate, description, pathTarget = false }) {
  if (kinds.has(kind)) throw new Error(`switch kind "${kind}" is already defined`);
  kinds.set(kind, { validate, description, pathTarget });
}

export function switchKinds() {
  return [...kinds].map(([kind, { description }]) => ({ kind, description }));
}

const methodPrefix = /^(GET|HEAD|POST|PUT|PATCH|DELETE|OPTIONS) (\/.*)$/;

function parseTarget(target) {
  const m = methodPrefix.exec(target);
  const method = m ? m[1] : null;
  const path = m ? m[2] : target;
  if (!path.startsWith('/')) throw new HttpError(400, `switch target "${target}" must be a path starting with "/"`);
  const prefix = path.endsWith('*');
  return { method, path: prefix ? path.slice(0, -1) : path, prefix };
}

export function parseSwitchName(name) {
  if (typeof name !== 'string' || name === '') throw new HttpError(400, 'switch "name" must be a non-empty string');
  const colon = name.indexOf(':');
  if (colon <= 0) throw new HttpError(400, `switch name "${name}" must look like "<kind>:<target>"`);
  const kind = name.slice(0, colon);
  const target = name.slice(colon + 1);
  if (!kinds.has(kind)) {
    throw new HttpError(400, `unknown switch kind "${kind}"; known: ${[...kinds.keys()].join(', ')}`);
  }
  if (!kinds.get(kind).pathTarget) {
    if (target === '') throw new HttpError(400, `switch name "${name}" has an empty target`);
    return { kind, target };
  }
  return { kind, target, ...parseTarget(target) };
}

export function validateSwitchValue(kind, value, target) {
  const problem = kinds.get(kind).validate(value, target);
  if (problem) throw new HttpError(400, `bad value for switch kind "${kind}": ${problem}`);
}

// Specificity: exact path beats prefix, longer prefix beats shorter,
// a method-qualified switch beats one for every method.
function rank(sw) {
  return (sw.prefix ? 0 : 1_000_000) + sw.path.length * 2 + (sw.method ? 1 : 0);
}

export function matchingSwitch(entries, kind, method, path) {
  let best = null;
  for (const sw of entries) {
    if (sw.kind !== kind || sw.path === undefined) continue;
    if (sw.method && sw.method !== method) continue;
    if (sw.prefix ? !path.startsWith(sw.path) : sw.path !== path) continue;
    if (!best || rank(sw) > rank(best)) best = sw;
  }
  return best;
}

defineSwitchKind('status', {
  pathTarget: true,
  description: 'answer the route with this HTTP status (200-599) instead of running it',
  validate: (v) => (Number.isInteger(v) && v >= 200 && v <= 599 ? null : 'expected an integer HTTP status 200-599'),
});
defineSwitchKind('delay', {
  pathTarget: true,
  description: 'wait this many milliseconds (0-600000) before answering',
  validate: (v) => (Number.isInteger(v) && v >= 0 && v <= 600_000 ? null : 'expected an integer of milliseconds 0-600000'),
});
defineSwitchKind('hold', {
  pathTarget: true,
  description: 'keep the answer back while the switch is on (value true); turning it off, or a reset, lets it go',
  validate: (v) => (v === true ? null : 'expected true'),
});
defineSwitchKind('drop', {
  pathTarget: true,
  description: 'close the connection without answering (value true)',
  validate: (v) => (v === true ? null : 'expected true'),
});
