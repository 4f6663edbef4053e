import { getBridge } from './bridge.js';

/** Calls a host command; resolves with its JSON result, rejects with its error text. */
export function invoke(cmd, args = {}, options) {
  let bridge;
  try {
    bridge = getBridge();
  } catch (error) {
    return Promise.reject(error);
  }
  return bridge.invoke(cmd, args, options);
}

/** Registers a page function the host may call later; returns its callback id. */
export function transformCallback(fn, once = false) {
  if (typeof fn !== 'function') {
    throw new TypeError('transformCallback needs a function');
  }
  return getBridge().transformCallback(fn, once);
}

export function unregisterCallback(id) {
  getBridge().unregisterCallback(id);
}
