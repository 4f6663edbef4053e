// Records of the player's tests: a title with episodes and translations, stream lists
// and the URLs the player asks for them.
import { SOURCES_BASE_URL } from '../config.js';
import { playerActions } from '../player/state/playerState.js';
import { createPlayerStore } from '../player/state/playerStore.js';
import { titleRecord } from './fakeApi.js';

export const TITLE_ID = 5;

export const translation = (title, note = 'voice') => ({ title, note });
export const ANIDUB = translation('AniDUB');
export const STUDIO = translation('Светлая гавань');
export const SUBS = translation('Субтитры', 'subtitles');

/** Episode `number` of title `titleId` in the given translations. */
export const episode = (number, translations, titleId = TITLE_ID) => ({
  ID: titleId * 1000 + number,
  number,
  season: 1,
  picture: `https://cdn.example/stills/${titleId}-${number}.jpg`,
  anime_id: titleId,
  translations: translations.map((t) => ({ translation: t })),
});

/** Title 5: episodes 1 and 2 in AniDUB and the studio, episode 3 only in the studio. */
export const title = (fields = {}) => titleRecord(TITLE_ID, { titles: { russian: 'Пятый тайтл' }, ...fields });
export const episodes = () => [episode(1, [STUDIO, ANIDUB]), episode(2, [ANIDUB, STUDIO, SUBS]), episode(3, [STUDIO])];

/** A stream of the service's own uploads. */
export const upload = (quality, name, extra = {}) => ({
  quality,
  src: `https://cdn.example/${name}/${quality}.m3u8`,
  uploader: 'mira',
  translation: 'AniDUB',
  ...extra,
});

/** The URL of the service-upload request (the player's first lookup step). */
export const uploadsUrl = (titleId, number, translationTitle, alt = '') =>
  `${SOURCES_BASE_URL}kodik/additional/${titleId}/${number}?translation=${encodeURIComponent(translationTitle)}&alt=${alt}`;

/**
 * A player page's store that plays `key` with its source list `list` arrived; with
 * `attached`, the stream of the option the list starts with is on the element.
 */
export function playerWith({ key = [TITLE_ID, 2, 'AniDUB'], list = [], attached = true } = {}) {
  const store = createPlayerStore({ volume: 75 });
  store.dispatch(playerActions.keyChanged(key));
  store.dispatch(playerActions.sourcesArrived(key, list));
  if (attached) store.dispatch(playerActions.streamAttached(store.getState().choice));
  return store;
}
