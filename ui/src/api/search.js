import { getList } from './request.js';

/** The search request for a typed text; the text travels whole, as one query value. */
export const searchPath = (text) => `anime/search?keyword=${encodeURIComponent(text)}&limit=10&page=0`;

/** Up to 10 title records whose names match the text. */
export const searchTitles = (text, { signal } = {}) => getList(searchPath(text), { signal });
