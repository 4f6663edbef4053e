// The four lists of the home page, in page order. The heading is also the list's key in the store.
export const HOME_LISTS = [
  { number: 0, heading: 'Сейчас смотрят', cacheFile: 'home_0.json' },
  { number: 1, heading: 'Доступно в 4К', cacheFile: 'home_1.json' },
  { number: 2, heading: 'Онгоинги', cacheFile: 'home_2.json' },
  { number: 3, heading: 'Лучшее', cacheFile: 'home_3.json' },
];
