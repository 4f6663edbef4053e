// Reading query parameters of catalogue requests; a malformed value is a 400
// that names the parameter and what was expected.
import { HttpError } from '../http.js';

/** A whole number in [min, max]; `fallback` when the parameter is absent. */
export function intParam(query, name, { min, max, fallback }) {
  const text = query.get(name);
  if (text === null) {
    if (fallback === undefined) throw new HttpError(400, `query parameter "${name}" is required`);
    return fallback;
  }
  if (!/^\d+$/.test(text) || Number(text) < min || Number(text) > max) {
    throw new HttpError(400, `query parameter "${name}" must be a whole number from ${min} to ${max}, got "${text}"`);
  }
  return Number(text);
}

/** true / false, or undefined when absent. */
export function boolParam(query, name) {
  const text = query.get(name);
  if (text === null) return undefined;
  if (text === 'true') return true;
  if (text === 'false') return false;
  throw new HttpError(400, `query parameter "${name}" must be "true" or "false", got "${text}"`);
}

/** A decimal number, or undefined when absent. */
export function numberParam(query, name) {
  const text = query.get(name);
  if (text === null) return undefined;
  if (!/^\d+(\.\d+)?$/.test(text)) {
    throw new HttpError(400, `query parameter "${name}" must be a decimal number, got "${text}"`);
  }
  return Number(text);
}

/** A non-empty text, or undefined when absent. */
export function textParam(query, name) {
  const text = query.get(name);
  if (text === null) return undefined;
  if (text === '') throw new HttpError(400, `query parameter "${name}" must not be empty`);
  return text;
}

/** A title id: a positive whole number, from a path segment or a list item. */
export function titleId(text, where) {
  if (!/^\d+$/.test(text) || Number(text) < 1) {
    throw new HttpError(400, `${where} must be a title id (a positive whole number), got "${text}"`);
  }
  return Number(text);
}
