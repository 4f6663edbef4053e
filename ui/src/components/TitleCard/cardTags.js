// The tags over a card's picture, in this order: 4K, score, age.

const AGE_TEXT = { pg: '13+', pg_13: '13+', r: '18+', r_plus: '18+', rx: '18+' };

/** `[{ kind, text }]` for a title record; kind is "uhd", "score" or "age". */
export function cardTags(anime) {
  const tags = [];
  if (anime?.uhd === true) tags.push({ kind: 'uhd', text: '4K' });
  if (typeof anime?.score === 'number' && anime.score > 0) tags.push({ kind: 'score', text: String(anime.score) });
  const rating = anime?.rating;
  // An unknown code still shows the grey tag, only without text.
  if (typeof rating === 'string' && rating !== '' && rating !== 'none') {
    tags.push({ kind: 'age', text: AGE_TEXT[rating] ?? '' });
  }
  return tags;
}

/** The wide poster when there is one, else the portrait poster. */
export const cardPicture = (anime) =>
  typeof anime?.horizontal_poster === 'string' && anime.horizontal_poster !== '' ? anime.horizontal_poster : anime?.poster;
