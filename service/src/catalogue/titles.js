// Title records as the service answers them, built from the demo data. Picture
// URLs depend on where the media host is, so records are made per answer.
import { titleData } from './titleData.js';
import { genreRecords } from './genres.js';

export const posterPath = (id) => `posters/${id}.jpg`;
export const widePosterPath = (id) => `posters/wide/${id}.jpg`;

const byId = new Map(titleData.map((entry) => [entry.id, entry]));
if (byId.size !== titleData.length) throw new Error('the demo catalogue repeats a title id');

/** The demo entry of a title id, or null. */
export const findTitle = (id) => byId.get(id) ?? null;

export const allTitles = () => titleData;

/**
 * The record of one title. `mediaBase` is the media host's URL ending in "/".
 * Fields beyond those the client reads (status, kind, in_rotate, episodes) serve the filters.
 */
export function titleRecord(entry, mediaBase) {
  const record = {
    id: entry.id,
    titles: { russian: entry.russian, english: entry.english },
    poster: mediaBase + posterPath(entry.id),
    uhd: entry.uhd,
    score: entry.score,
    rating: entry.rating,
    genres: genreRecords(entry.genres),
    season: entry.season,
    banned: entry.banned === true,
    status: entry.status,
    kind: entry.kind,
    in_rotate: entry.rotate === true,
    episodes: entry.episodes,
  };
  if (entry.wide === 'empty') record.horizontal_poster = '';
  else if (entry.wide !== 'absent') record.horizontal_poster = mediaBase + widePosterPath(entry.id);
  if (entry.description !== undefined) record.description = entry.description;
  return record;
}
