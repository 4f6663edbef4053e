// Badges of the episode and translation lists, from the title's availability list
// (`{ translation, episode, anime_id, quality }` entries); only 2160 and 1080 count.

const is = (entry, quality) => Number(entry?.quality) === quality;

/** For an episode: which of 4K and 1080p exist in the current translation for exactly this episode. */
export function episodeBadges(availability, translationTitle, episode) {
  const entries = (availability ?? []).filter(
    (entry) =>
      entry?.translation === translationTitle &&
      Number(entry.episode) === Number(episode.number) &&
      Number(entry.anime_id) === Number(episode.anime_id),
  );
  return { uhd: entries.some((e) => is(e, 2160)), fullHd: entries.some((e) => is(e, 1080)) };
}

/** For a translation: which of 4K and 1080p exist in it for any episode of the title. */
export function translationBadges(availability, translationTitle) {
  const entries = (availability ?? []).filter((entry) => entry?.translation === translationTitle);
  return { uhd: entries.some((e) => is(e, 2160)), fullHd: entries.some((e) => is(e, 1080)) };
}
