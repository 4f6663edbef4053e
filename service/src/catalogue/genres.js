// Genre records of the demo catalogue; titles name them by id.
export const genres = {
  1: 'Экшен',
  2: 'Приключения',
  3: 'Фэнтези',
  4: 'Драма',
  5: 'Комедия',
  6: 'Романтика',
  7: 'Повседневность',
  8: 'Фантастика',
  9: 'Меха',
  10: 'Спорт',
  11: 'Мистика',
  12: 'Детектив',
  13: 'Психологическое',
  14: 'Школа',
  15: 'Исторический',
  16: 'Музыка',
  17: 'Ужасы',
  18: 'Триллер',
  19: 'Сверхъестественное',
  20: 'Космос',
};

export function genreRecords(ids) {
  return ids.map((id) => {
    const name = genres[id];
    if (!name) throw new Error(`the demo catalogue names an unknown genre ${id}`);
    return { id, name };
  });
}
