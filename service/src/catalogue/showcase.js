// Title 1 is the playback showcase: its episodes carry translations chosen so that
// every branch of the client's stream lookup, every marker and every badge can be
// reached with a known episode and translation. The README's table describes it.
// Episodes and translations not named here follow the ordinary demo rules (sources.js).

export const SHOWCASE_TITLE_ID = 1;

export const showcaseTranslations = {
  haven: { id: 3861, title: 'Светлая гавань', note: 'voice' },
  dubbing: { id: 2068, title: 'ТО Дубляжная', note: 'voice' },
  subtitles: { id: 869, title: 'Субтитры', note: 'subtitles' },
  band: { id: 1978, title: 'Studio Band', note: 'voice' },
  fox: { id: 4410, title: 'Лис & Ко #2 + друзья', note: 'voice' },
  anidub: { id: 609, title: 'AniDUB', note: 'voice' },
  anilibria: { id: 610, title: 'AniLibria.TV', note: 'voice' },
  anilibriaCaps: { id: 6100, title: 'ANILIBRIA.TV', note: 'voice' },
};

const t = showcaseTranslations;

/** Studio Band stops after this episode: the next-episode control ends there for it. */
export const BAND_LAST_EPISODE = 10;

/**
 * The translations of a showcase episode in the order the service lists them:
 * a studio that is not one of the client's preferred ones comes first, the
 * preferred ones are spread between the others.
 */
export function showcaseEpisodeTranslations(number) {
  const list = [t.haven, t.dubbing, t.subtitles];
  if (number <= BAND_LAST_EPISODE) list.push(t.band);
  list.push(t.fox, t.anidub, t.anilibria);
  if (number === 5) list.push(t.anilibriaCaps);
  return list;
}

// An upload of the service itself. access: 'auth' (signed-in users only) or
// 'premium' (Premium only); file: 'mp4' for the plain file, with an optional query;
// src: a fixed src text instead of a stream URL.
const upload = (quality, uploader, extra = {}) => ({ quality, uploader, ...extra });

const generic = Symbol('the ordinary uploads of the translation');

/** Uploads by `${episode}|${translation title}`; `generic` stands for the ordinary ones. */
export const showcaseUploads = new Map([
  ['1|AniLibria.TV', [upload(1080, 'kagami'), upload(720, 'kagami'), upload(1080, 'tsubaki')]],
  ['1|Studio Band', [upload(480, 'hikari'), upload(360, 'hikari')]],
  ['1|ТО Дубляжная', [
    upload(720, 'kagami'),
    upload(1080, 'kagami', { access: 'auth' }),
    upload(1440, 'tsubaki', { access: 'premium' }),
    upload(2160, 'tsubaki', { access: 'premium' }),
  ]],
  ['1|Лис & Ко #2 + друзья', [upload(720, 'hikari')]],
  ['2|AniLibria.TV', [upload(576, 'tsubaki')]],
  ['2|ТО Дубляжная', [upload(1080, 'kagami', { access: 'auth' }), upload(480, 'kagami')]],
  ['3|AniLibria.TV', [upload(576, 'tsubaki')]],
  ['3|ТО Дубляжная', [upload(1080, 'kagami', { src: '' }), upload(720, 'kagami')]],
  ['4|AniLibria.TV', []],
  ['5|ANILIBRIA.TV', [upload(576, 'tsubaki')]],
  ['6|AniDUB', [upload(720, 'hikari', { file: 'mp4' }), upload(480, 'hikari', { file: 'mp4', query: '?download=0' })]],
  ['12|AniDUB', [generic, upload(2160, 'tsubaki', { access: 'premium' })]],
]);

/** Outside streams by source, then `${episode}|${translation title}`: qualities. */
export const showcaseOutside = {
  'anilibria.tv': new Map([
    ['3|AniLibria.TV', []],
    ['4|AniLibria.TV', [480]],
  ]),
  kodik: new Map([['4|AniLibria.TV', [1080, 720]]]),
};

/** Translations of the showcase with nothing anywhere, in every episode. */
export const showcaseEmpty = new Set([t.haven.title]);

export { generic as GENERIC_UPLOADS };
