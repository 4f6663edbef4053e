// Gift codes that give Premium. Each code works once, for whoever activates it
// first; codes are compared without regard to letter case or surrounding blanks.
// resetGiftCodes() returns every code to its start state; with a state folder a used code
// stays used across restarts.
import { expect, keptPart } from '../kept/parts.js';

/** The demo codes: `usedBy` names the user who activated a code before the run started. */
export const demoGiftCodes = [
  { code: 'VELMORA-PREMIUM-30', days: 30 },
  { code: 'VELMORA-PREMIUM-90', days: 90 },
  { code: 'VELMORA-PREMIUM-365', days: 365 },
  { code: 'VELMORA-USED-0000', days: 30, usedBy: 'mira' },
];

const normalise = (code) => code.trim().toUpperCase();

function startState() {
  return new Map(demoGiftCodes.map(({ code, days, usedBy = null }) => [code, { code, days, usedBy, usedAt: null }]));
}

let codes = startState();

const codesChanged = keptPart('gift-codes', {
  snapshot: () => [...codes.values()],
  restore(value) {
    expect(Array.isArray(value), 'a list of gift codes');
    const restored = startState();
    for (const entry of value) {
      expect(restored.has(entry?.code) && (entry.usedBy === null || typeof entry.usedBy === 'string'), `a demo gift code, got ${JSON.stringify(entry)}`);
      Object.assign(restored.get(entry.code), { usedBy: entry.usedBy, usedAt: entry.usedAt ?? null });
    }
    codes = restored;
  },
});

/**
 * Activates `code` for `user`: `{ code, days }` on success, otherwise `{ problem }` with
 * 'unknown' (no such code) or 'used' (already activated, by anyone).
 */
export function takeGiftCode(code, user) {
  const entry = typeof code === 'string' ? codes.get(normalise(code)) : undefined;
  if (!entry) return { problem: 'unknown' };
  if (entry.usedBy !== null) return { problem: 'used' };
  entry.usedBy = user.username;
  entry.usedAt = new Date().toISOString();
  codesChanged();
  return { code: entry.code, days: entry.days };
}

/** Every code with who used it, for tests. */
export const giftCodeStates = () => [...codes.values()].map((entry) => ({ ...entry }));

export function resetGiftCodes() {
  codes = startState();
  codesChanged();
}
