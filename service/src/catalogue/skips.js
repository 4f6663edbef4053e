// The moments of demo episodes that can be skipped (openings, recaps, endings), per
// episode and translation, some of them moderated. Made from the title and episode, so
// every answer is the same. Title 1, episode 1 has moments early in the episode, so that
// a test reaches them within seconds; the other episodes have a 24-minute episode's.

// [from, to, translation title (null: every translation of the episode), moderated, kind]
const showcaseFirstEpisode = [
  [8, 26, 'AniLibria.TV', true, 'Опенинг'],
  [34, 44, 'AniLibria.TV', false, 'Рекап'],
  [1330, 1420, 'AniLibria.TV', true, 'Эндинг'],
  [10, 30, 'AniDUB', true, 'Опенинг'],
  [12, 28, 'Studio Band', false, 'Опенинг'],
];

const ordinaryEpisode = [
  [85, 175, null, true, 'Опенинг'],
  [1330, 1420, null, true, 'Эндинг'],
];

/** The skips of one episode: every moment for each translation it names (or all of them). */
export function episodeSkips(titleId, number, translationTitles) {
  const moments = titleId === 1 && number === 1 ? showcaseFirstEpisode : ordinaryEpisode;
  const skips = [];
  for (const [from, to, translation, moderated, momentType] of moments) {
    for (const title of translation === null ? translationTitles : [translation]) {
      if (!translationTitles.includes(title)) continue;
      skips.push({ id: titleId * 100000 + number * 100 + skips.length, from, to, translation: title, moderated, momentType });
    }
  }
  return skips;
}
