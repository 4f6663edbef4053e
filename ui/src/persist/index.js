// Local persistence: the host's JSON store, the localStorage mirror, caches and small text helpers.
export { saveJson, loadJson } from './jsonFiles.js';
export { setRichPresence } from './richPresence.js';
export { openPath } from './links.js';
export { setPersistentItem, restoreLocalStorage, readJsonItem } from './localStorageMirror.js';
export { getRecentSearches, addRecentSearch, removeRecentSearch } from './recentSearches.js';
export { getSkipTime } from './settings.js';
export { getCachedTitle, cacheTitle, cacheTitles, getCachedUser, cacheUser, cacheUsers } from './caches.js';
export { stripMarkup, formatTime, pad2 } from './text.js';
