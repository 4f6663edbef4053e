import { invoke, transformCallback, unregisterCallback } from './invoke.js';

function eventTarget(target) {
  if (target === undefined) return { kind: 'Any' };
  if (typeof target === 'string') return { kind: 'AnyLabel', label: target };
  if (target && typeof target.kind === 'string') return target;
  throw new TypeError('Event target must be a window label or an object with a kind');
}

/**
 * Listens to a host event. The handler receives `{ event, id, payload }`.
 * Resolves to a function that stops listening.
 */
export async function listen(event, handler, { target } = {}) {
  if (typeof event !== 'string' || event === '') {
    throw new TypeError('Event name must be a non-empty text');
  }
  const handlerId = transformCallback(handler);
  let eventId;
  try {
    eventId = await invoke('plugin:event|listen', { event, target: eventTarget(target), handler: handlerId });
  } catch (error) {
    unregisterCallback(handlerId);
    throw error;
  }
  return async function unlisten() {
    unregisterCallback(handlerId);
    await invoke('plugin:event|unlisten', { event, eventId });
  };
}

export function emit(event, payload) {
  return invoke('plugin:event|emit', { event, payload });
}
