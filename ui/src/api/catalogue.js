import { getList } from './request.js';

// The filter of each home list, in page order (list 0 to 3). Each asks for the first 15 titles.
const HOME_LIST_FILTERS = ['in_rotate=true', 'uhd=true', 'score_start=7&status=ongoing&kind=tv', 'score_start=9'];

export const homeListPath = (number) => {
  const filter = HOME_LIST_FILTERS[number];
  if (filter === undefined) throw new RangeError(`There is no home list ${number}`);
  return `anime/filter?size=15&page=0&${filter}`;
};

/** The titles of home list `number` (0 to 3): a list of title records. */
export const fetchHomeList = async (number, { signal } = {}) => getList(homeListPath(number), { signal });
