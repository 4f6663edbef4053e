// Countries where titles marked `banned` are not offered.
export const RESTRICTED_COUNTRIES = ['AZ', 'AM', 'BY', 'KZ', 'KG', 'MD', 'RU', 'UA', 'TJ', 'UZ'];

/** True for a restricted country, and also while the country is not known. */
export function isRestrictedCountry(code) {
  if (code === undefined || code === null || code === '') return true;
  return RESTRICTED_COUNTRIES.includes(String(code).toUpperCase());
}
