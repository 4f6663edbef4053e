// Which streams exist for a title, episode and translation: the service's own
// uploads and the streams of the two outside sources. Only translations that the
// episode lists have any. Ordinary demo rules:
//   uploads  - a preferred studio (AniLibria.TV, Studio Band, ТО Дубляжная, AniDUB):
//              1080 and 720 by kagami, 480 by hikari; any other translation: 720 and
//              480 by hikari. Everyone may play them.
//   outside  - anilibria.tv: 720 and 480 for a translation titled AniLibria.TV in any
//              letter case, nothing for others; kodik: 720 and 480 for every translation.
// The playback showcase (showcase.js) overrides these for some of its episodes.
import { episodeTranslations } from './episodes.js';
import { hlsPlaylistPath, mp4Path, encodedQualityFor } from './streams.js';
import {
  SHOWCASE_TITLE_ID, showcaseUploads, showcaseOutside, showcaseEmpty, GENERIC_UPLOADS,
} from './showcase.js';

/** The outside sources by the token the client sends, with the name their items carry. */
export const outsideSources = { 'anilibria.tv': 'AniLibria', kodik: 'Kodik' };

export const preferredStudios = new Set(['AniLibria.TV', 'Studio Band', 'ТО Дубляжная', 'AniDUB']);

const upload = (quality, uploader) => ({ quality, uploader });

function ordinaryUploads(title) {
  return preferredStudios.has(title)
    ? [upload(1080, 'kagami'), upload(720, 'kagami'), upload(480, 'hikari')]
    : [upload(720, 'hikari'), upload(480, 'hikari')];
}

function isListed(entry, episode, title) {
  if (!Number.isInteger(episode) || episode < 1 || episode > entry.episodes) return false;
  return episodeTranslations(entry.id, episode, entry.episodes).some((t) => t.translation.title === title);
}

const showcaseKey = (episode, title) => `${episode}|${title}`;

/** The upload descriptions of an episode's translation ({quality, uploader, access?, file?, query?, src?}). */
export function uploadsOf(entry, episode, title) {
  if (!isListed(entry, episode, title)) return [];
  if (entry.id === SHOWCASE_TITLE_ID) {
    if (showcaseEmpty.has(title)) return [];
    const special = showcaseUploads.get(showcaseKey(episode, title));
    if (special) return special.flatMap((u) => (u === GENERIC_UPLOADS ? ordinaryUploads(title) : [u]));
  }
  return ordinaryUploads(title);
}

/** The qualities an outside source has for an episode's translation. */
export function outsideQualitiesOf(source, entry, episode, title) {
  if (!isListed(entry, episode, title)) return [];
  if (entry.id === SHOWCASE_TITLE_ID) {
    if (showcaseEmpty.has(title)) return [];
    const special = showcaseOutside[source]?.get(showcaseKey(episode, title));
    if (special) return special;
  }
  if (source === 'anilibria.tv') return title.toLowerCase() === 'anilibria.tv' ? [720, 480] : [];
  return [720, 480];
}

const hlsUrl = (mediaBase, quality) => mediaBase + hlsPlaylistPath(encodedQualityFor(quality));

/**
 * The src a caller gets for an upload: "only_sub" for a Premium-only stream unless the
 * caller has Premium, "only_auth" for a sign-in-only stream without a signed-in caller.
 * `caller` is the user record of a valid bearer token, or null.
 */
export function uploadSrc(u, caller, mediaBase) {
  if (u.access === 'premium' && caller?.sub !== true) return 'only_sub';
  if (u.access === 'auth' && !caller) return 'only_auth';
  if (u.src !== undefined) return u.src;
  if (u.file === 'mp4') return mediaBase + mp4Path() + (u.query ?? '');
  return hlsUrl(mediaBase, u.quality);
}

/** The items of the service-upload answer, in the service's order. */
export function uploadItems(entry, episode, title, { caller, mediaBase }) {
  return uploadsOf(entry, episode, title).map((u, i) => ({
    id: entry.id * 100_000 + episode * 100 + i + 1,
    anime_id: entry.id,
    episode,
    quality: u.quality,
    src: uploadSrc(u, caller, mediaBase),
    uploader: u.uploader,
    translation: title,
  }));
}

/** The items of an outside source's answer; its qualities come as numeric texts. */
export function outsideItems(source, entry, episode, title, { mediaBase }) {
  return outsideQualitiesOf(source, entry, episode, title).map((quality) => ({
    quality: String(quality),
    src: hlsUrl(mediaBase, quality),
    srcName: outsideSources[source],
  }));
}

/** The availability list of a title: one entry per episode, translation and upload quality. */
export function availabilityOf(entry) {
  const entries = [];
  for (let episode = 1; episode <= entry.episodes; episode += 1) {
    for (const { translation } of episodeTranslations(entry.id, episode, entry.episodes)) {
      const qualities = new Set(uploadsOf(entry, episode, translation.title).map((u) => u.quality));
      for (const quality of [...qualities].sort((a, b) => b - a)) {
        entries.push({ translation: translation.title, episode, anime_id: entry.id, quality });
      }
    }
  }
  return entries;
}
