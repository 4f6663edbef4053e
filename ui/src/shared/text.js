// Formatting shared by the pages: times, description markup, two-digit numbers.
/** The value as text, with "0" in front when that text is one character long. */
export function pad2(value) {
  const text = String(value);
  return text.length === 1 ? `0${text}` : text;
}

/** Whole seconds as "mm:ss", or "hh:mm:ss" from one hour on; "~" for anything that is no time. */
export function formatTime(seconds) {
  if (typeof seconds !== 'number' || !Number.isFinite(seconds) || seconds < 0) return '~';
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  const rest = seconds % 60;
  return `${hours > 0 ? `${pad2(hours)}:` : ''}${pad2(minutes)}:${pad2(rest)}`;
}

// [[X]] keeps X; any other [Y] goes with its brackets; lone brackets go last.
const bracketed = /\[\[([^\]]*)\]\]|\[[^\]]*\]/g;
const loneBracket = /[[\]]/g;

/** Removes the link markup of a description and keeps the linked words. */
export function stripMarkup(text) {
  if (text === undefined || text === null || text === '') return '';
  return String(text)
    .replace(bracketed, (_, kept) => kept ?? '')
    .replace(loneBracket, '');
}
