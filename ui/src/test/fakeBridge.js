import { vi } from 'vitest';

/**
 * Installs a stand-in for the host's page bridge. `answer(cmd, args)` supplies results
 * (a thrown error becomes a rejection). `sent` holds each call's arguments after the
 * JSON round trip the real host applies, so channels appear as their "__CHANNEL__:" text.
 */
export function installFakeBridge({ answer = () => null } = {}) {
  const callbacks = new Map();
  const sent = [];
  const bridge = {
    invoke: vi.fn(async (cmd, args = {}, options) => {
      sent.push({ cmd, args: JSON.parse(JSON.stringify(args)), options });
      return answer(cmd, args);
    }),
    transformCallback: vi.fn((fn, once = false) => {
      let id;
      do {
        id = Math.floor(Math.random() * 2 ** 32);
      } while (callbacks.has(id));
      callbacks.set(id, { fn, once });
      return id;
    }),
    unregisterCallback: vi.fn((id) => {
      callbacks.delete(id);
    }),
    metadata: {
      currentWindow: { label: 'main' },
      currentWebview: { windowLabel: 'main', label: 'main' },
    },
  };
  window.__HOST_BRIDGE__ = bridge;

  return {
    bridge,
    sent,
    hasCallback: (id) => callbacks.has(id),
    /** Calls a registered page function the way the host does: one argument. */
    callBack(id, argument) {
      const entry = callbacks.get(id);
      if (!entry) throw new Error(`The page has no callback ${id}`);
      if (entry.once) callbacks.delete(id);
      return entry.fn(argument);
    },
  };
}
