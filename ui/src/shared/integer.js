/**
 * A title id or episode number as the service's integer members want it: records may carry
 * them as numbers or as numeric texts ("3"); anything that is no number becomes 0, the
 * service's "none".
 */
export function asInteger(value) {
  const number = typeof value === 'string' && value.trim() === '' ? Number.NaN : Number(value);
  return Number.isFinite(number) ? Math.round(number) : 0;
}
