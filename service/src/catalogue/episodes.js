// Episode lists of the demo titles with the translations (voice-overs and
// subtitles) of each episode. Made from the title's id, so every answer is the same.
import { widePosterPath } from './titles.js';
import { SHOWCASE_TITLE_ID, showcaseEpisodeTranslations } from './showcase.js';

export const translationPool = [
  { id: 610, title: 'AniLibria.TV', note: 'voice' },
  { id: 609, title: 'AniDUB', note: 'voice' },
  { id: 1978, title: 'Studio Band', note: 'voice' },
  { id: 2068, title: 'ТО Дубляжная', note: 'voice' },
  { id: 3861, title: 'Светлая гавань', note: 'voice' },
  { id: 869, title: 'Субтитры', note: 'subtitles' },
];

/**
 * The translations of one episode: every title has its own run of studios; later
 * episodes of a title have fewer of them (studios lag behind), never fewer than one.
 * The playback showcase has lists of its own.
 */
export function episodeTranslations(titleId, number, count) {
  if (titleId === SHOWCASE_TITLE_ID) return showcaseEpisodeTranslations(number).map((translation) => ({ translation }));
  const start = titleId % translationPool.length;
  const full = 2 + (titleId % 4); // 2 to 5 studios
  const behind = count - number; // 0 for the newest episode
  const size = Math.max(1, Math.min(full, full - 2 + behind));
  return Array.from({ length: size }, (_, i) => ({ translation: translationPool[(start + i) % translationPool.length] }));
}

/** The episode records of a demo title entry, by number. */
export function episodeList(entry, mediaBase) {
  return Array.from({ length: entry.episodes }, (_, i) => {
    const number = i + 1;
    return {
      ID: entry.id * 1000 + number,
      number,
      season: 1,
      picture: mediaBase + widePosterPath(entry.id),
      anime_id: entry.id,
      translations: episodeTranslations(entry.id, number, entry.episodes),
    };
  });
}
