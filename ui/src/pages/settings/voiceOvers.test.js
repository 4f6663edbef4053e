import { describe, expect, it } from 'vitest';
import { KNOWN_VOICE_OVERS, suggestVoiceOvers } from './voiceOvers.js';

describe('known voice-overs', () => {
  it('holds 100 different names, from AniDUB to AniLot, with a studio of ours at position 65', () => {
    expect(KNOWN_VOICE_OVERS).toHaveLength(100);
    expect(new Set(KNOWN_VOICE_OVERS).size).toBe(100);
    expect([KNOWN_VOICE_OVERS[0], KNOWN_VOICE_OVERS[99]]).toEqual(['AniDUB', 'AniLot']);
    expect(KNOWN_VOICE_OVERS.slice(63, 66)).toEqual(['Reanimedia', 'Lunar Echo Studio', 'OpenDub']);
  });

  it.each([
    ['dub', ['AniDUB', 'Amazing Dubbing', 'FumoDub']],
    ['DUB', ['AniDUB', 'Amazing Dubbing', 'FumoDub']],
    ['.subtitles', ['Crunchyroll.Subtitles', 'FSG YakuSub Studio.Subtitles', 'Wakanim.Subtitles']],
    ['многоголосый', ['AniStar Многоголосый', 'Люб. Многоголосый', 'Проф. Многоголосый']],
    ['ТО Дуб', ['ТО Дубляжная']],
    ['lunar', ['Lunar Echo Studio']],
    ['nothing like it', []],
    ['', []],
  ])('%j suggests %j', (text, names) => {
    expect(suggestVoiceOvers(text)).toEqual(names);
  });
});
