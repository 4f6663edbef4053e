// Which episode the player opens with.

/** Whether the episode list belongs to the title (judged by its first element). */
export const episodesBelongTo = (episodes, titleId) =>
  Array.isArray(episodes) && episodes.length > 0 && Number(episodes[0]?.anime_id) === Number(titleId);

/** Whether `watch_save` names this title. */
export const savedForTitle = (watchSave, titleId) => watchSave != null && Number(watchSave.animeId) === Number(titleId);

/** The episode `watch_save` names in the list, or undefined. */
export const savedEpisode = (episodes, watchSave, titleId) =>
  episodes.find((e) => Number(e.number) === Number(watchSave.episode) && Number(e.anime_id) === Number(titleId));
