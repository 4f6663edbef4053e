// The voice-overs the favourite-voice-over setting offers, in the order it offers them.
export const KNOWN_VOICE_OVERS = Object.freeze([
  'AniDUB', 'AniLibria.TV', 'SHIZA Project', 'Субтитры', 'AniStar', 'AnimeVost', 'Crunchyroll.Subtitles',
  'Persona99', 'Animedia', 'AniFilm', 'Amazing Dubbing', 'Люб. Одноголосый', 'Dream Cast', 'Studio Band', 'Onibaku',
  'AniMaunt', 'AniBaza', 'FumoDub', 'Freedub Studio', 'КОМНАТА ДИДИ', 'Fronda Studio', 'KANSAI Studio', 'Animy',
  'MiraiDUB', 'AniRise', 'JAM', 'Crunchyroll', 'ХЗ Лол', 'AniPLague', 'ПВА ШОУ', 'Anything Group',
  'FSG YakuSub Studio.Subtitles', 'OnWave', 'Люб. Двухголосый', 'Дублированный', 'LE-Production', 'Silver AniAge',
  'TVShows', 'AniDub Online', 'AniStar Многоголосый', 'Люб. Многоголосый', 'Kazoku Project', 'MC Entertainment',
  'youmiteru', 'Wakanim.Subtitles', 'DubClub', 'SovetRomantica.Subtitles', 'Ушастая озвучка', 'LightFamily',
  'AniFame', 'MedusaSub.Subtitles', 'HaronMedia', 'AniJoy', 'Kazoku Project.Subtitles', 'Манипулятор.Subtitles',
  'animereactor', 'AniLane', 'СВ-Дубль', 'Cactus Team', 'РуАниме / DEEP', 'Youkai Studio', 'ТО Дубляжная', 'Jisedai',
  'Reanimedia', 'Lunar Echo Studio', 'OpenDub', 'Проф. Многоголосый', 'Light Family.Subtitles', 'Amber',
  'Netflix.Subtitles', 'Shikoku Studio', 'Animegroup', 'Ушастая озвучка.Subtitles', 'AniLibria.Subtitles',
  'Indie Dub', 'AniRise.Subtitles', 'DOBROVOICE', 'TAKEOVER Project', 'Кладбище топовых релизов', 'AniBreeze',
  'HDrezka Studio', 'РуАниме / DEEP.Subtitles', 'J&N Union', 'Творческая студия МИР', 'Cuba77', 'Ancord', 'FassaD',
  'Оканэ', '2x2', 'FSG Sanae.Subtitles', '3df voice', 'AniBoom', 'KoeKak', 'LampStudio', 'VoiceLand', 'VF-Studio',
  'AniCosmic', 'Aniraccoon', 'Студия LKM', 'AniLot',
]);

export const MAX_SUGGESTIONS = 3;

/**
 * The first three known voice-overs whose names contain `text`, compared without regard
 * to letter case, in list order; none for an empty text.
 */
export function suggestVoiceOvers(text) {
  if (text === '') return [];
  const wanted = text.toLowerCase();
  return KNOWN_VOICE_OVERS.filter((name) => name.toLowerCase().includes(wanted)).slice(0, MAX_SUGGESTIONS);
}
