// The four lists of the home page, in page order. The heading is also the list's key in the store.
export const HOME_LISTS = [
  { number: 0, heading: 'Сейчас смотрят', cacheFile: 'home_0.json', path: 'anime/filter?size=15&page=0&in_rotate=true' },
  { number: 1, heading: 'Доступно в 4К', cacheFile: 'home_1.json', path: 'anime/filter?size=15&page=0&uhd=true' },
  { number: 2, heading: 'Онгоинги', cacheFile: 'home_2.json', path: 'anime/filter?size=15&page=0&score_start=7&status=ongoing&kind=tv' },
  { number: 3, heading: 'Лучшее', cacheFile: 'home_3.json', path: 'anime/filter?size=15&page=0&score_start=9' },
];
