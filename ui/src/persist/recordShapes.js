// The shapes the pages need of the records kept in the JSON store. A record read back from a
// file is used only when every field a page reads has the type the page expects; anything
// else (a name that is an object, a record that is no object) is dropped, and the service's
// answer takes its place. Fields a page does without may be absent.

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const isText = (value) => typeof value === 'string';
const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);
const isBoolean = (value) => typeof value === 'boolean';
const optional = (check) => (value) => value === undefined || value === null || check(value);
const listOf = (check) => (value) => Array.isArray(value) && value.every(check);
const shape = (fields) => (value) => isObject(value) && Object.entries(fields).every(([name, check]) => check(value[name]));

// A title's id is a number or a numeric text (pages convert it before use).
const isTitleId = (value) => isNumber(value) || (isText(value) && value.trim() !== '' && Number.isFinite(Number(value)));

/** Whether `value` is a title record every page can show (cards, title page, player). */
export const isTitleRecord = shape({
  id: isTitleId,
  titles: optional(shape({ russian: optional(isText) })),
  poster: optional(isText),
  horizontal_poster: optional(isText),
  description: optional(isText),
  uhd: optional(isBoolean),
  score: optional(isNumber),
  rating: optional(isText),
  genres: optional(listOf(shape({ name: optional(isText) }))),
  season: optional(isText),
  banned: optional(isBoolean),
});

/** Whether `value` is a user record every page can show (navigation bar, friends, profile). */
export const isUserRecord = shape({
  id: optional((value) => isText(value) || isNumber(value)),
  username: isText,
  level: optional(isNumber),
  subscriptions: optional(listOf(shape({ endDate: optional(isText) }))),
});
