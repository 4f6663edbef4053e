import { FRIENDS_PAGE_SIZE } from '../../api/friends.js';

/** How many pages of 5 hold `count` friends; 0 when the count is missing or no number. */
export function pageCount(count) {
  const total = typeof count === 'number' ? count : Number.NaN;
  return Number.isFinite(total) && total > 0 ? Math.ceil(total / FRIENDS_PAGE_SIZE) : 0;
}
