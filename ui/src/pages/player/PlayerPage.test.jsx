import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentEpisode, setCurrentTranslation } from '../../store/commonSlice.js';
import { deferred } from '../../test/deferred.js';
import { FakeHls, stubMediaElement } from '../../test/fakeHls.js';
import { ANIDUB, STUDIO, SUBS, TITLE_ID, episode, episodes, upload, uploadsUrl } from '../../test/playerFixtures.js';
import { engineUrls, offeredQualities, openPlayer, pickQuality, report } from '../../test/renderPlayer.jsx';

vi.mock('hls.js', async () => ({ default: (await import('../../test/fakeHls.js')).FakeHls }));

const NOT_FOUND = 'Видеоматериал не найден. Попробуйте сменить серию или озвучку.';
const PREMIUM_ONLY = 'Видеоматериал доступен только для пользователей с Premium.';
const EPISODES = `episodes/anime/${TITLE_ID}`;
const list = episodes();
/** Answers of the upload step for an episode in a translation: a 720 and a 1080 stream. */
const streams = (number, studio = 'AniDUB') => ({ [uploadsUrl(TITLE_ID, number, studio)]: [upload(720, `e${number}-${studio}`), upload(1080, `e${number}-${studio}`)] });
const src1080 = (number, studio = 'AniDUB') => upload(1080, `e${number}-${studio}`).src;
/** The entry's and the source lookup's requests, in order (the skip list's are left out). */
/** Where the element goes once the stream just loaded knows its duration (0: it stays at the beginning). */
function startOnceKnown(video) {
  video.currentTime = 0;
  fireEvent(video, new Event('loadedmetadata'));
  return video.currentTime;
}
const lookups = (requests) => requests.map((request) => request.url ?? request).filter((url) => !url.startsWith('skips/'));

let media;
beforeEach(() => {
  FakeHls.reset();
  localStorage.clear();
  media = stubMediaElement();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('PlayerPage entry', () => {
  it('without this title\'s episodes: fetches them and plays the first episode in its default translation, best quality first', async () => {
    const { state, api, host, video, container } = openPlayer({ answers: { [EPISODES]: list, ...streams(1) } });

    await waitFor(() => expect(engineUrls()).toEqual([src1080(1)]));
    expect(lookups(api.paths())).toEqual([EPISODES, uploadsUrl(TITLE_ID, 1, 'AniDUB')]);
    expect(state().currentEpisodes).toEqual(list);
    expect(state().currentEpisode).toEqual(list[0]);
    // Episode 1 lists the studio, then AniDUB: the preferred AniDUB is the default.
    expect(state().currentTranslation).toEqual(ANIDUB);
    expect(offeredQualities(container)).toEqual(['1080p *', '720p']);
    expect(FakeHls.instances[0].attachMedia).toHaveBeenCalledWith(video);
    expect(video.volume).toBe(0.75);
    expect(media.play).toHaveBeenCalled();
    expect(state().playerMessage).toBe('Загрузка...');
    await waitFor(() =>
      expect(host.sent.filter((c) => c.cmd === 'update_rich_presence').map((c) => c.args)).toEqual([
        { details: 'Смотрит Пятый тайтл', stateText: '1 серия (AniDUB)', largeImage: 'your_image_key' },
      ]),
    );
  });

  it('the favourite translation, when the first episode has it, is the default', async () => {
    localStorage.setItem('fav_trans', 'Светлая гавань');
    const { state } = openPlayer({ answers: { [EPISODES]: list, ...streams(1, 'Светлая гавань') } });
    await waitFor(() => expect(engineUrls()).toEqual([src1080(1, 'Светлая гавань')]));
    expect(state().currentTranslation).toEqual(STUDIO);
  });

  it('watch_save naming episode 2 makes it current even though the store holds episode 3 of this title', async () => {
    const { state, api } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[2], currentTranslation: STUDIO, pageProps: { id: TITLE_ID, watch_save: { animeId: TITLE_ID, episode: 2, time: 0 } } },
      answers: streams(2),
    });
    await waitFor(() => expect(engineUrls()).toEqual([src1080(2)]));
    expect(state().currentEpisode).toBe(list[1]);
    expect(state().currentTranslation).toEqual(ANIDUB);
    // Neither the episode list nor episode 3 was asked for.
    expect(lookups(api.paths())).toEqual([uploadsUrl(TITLE_ID, 2, 'AniDUB')]);
  });

  it('with this title\'s episodes and no watch_save, the current episode and translation stay and load at once', async () => {
    const { state, api } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[2], currentTranslation: STUDIO },
      answers: streams(3, 'Светлая гавань'),
    });
    await waitFor(() => expect(engineUrls()).toEqual([src1080(3, 'Светлая гавань')]));
    expect(state().currentEpisode).toBe(list[2]);
    expect(lookups(api.paths())).toEqual([uploadsUrl(TITLE_ID, 3, 'Светлая гавань')]);
  });

  it('opening a new title looks nothing up for the episode of the previous one', async () => {
    const previous = episode(1, [SUBS], 4);
    const { api, state } = openPlayer({
      common: { currentEpisodes: [previous], currentEpisode: previous, currentTranslation: SUBS },
      answers: { [EPISODES]: list, ...streams(1) },
    });
    await waitFor(() => expect(engineUrls()).toEqual([src1080(1)]));
    expect(lookups(api.paths())).toEqual([EPISODES, uploadsUrl(TITLE_ID, 1, 'AniDUB')]);
    expect(state().currentEpisode).toEqual(list[0]);
  });

  it('watch_save naming an episode the list lacks chooses none, and nothing is looked up', async () => {
    const previous = episode(1, [SUBS], 4);
    const { api, state } = openPlayer({
      common: { currentEpisodes: [previous], currentEpisode: previous, currentTranslation: SUBS, pageProps: { id: TITLE_ID, watch_save: { animeId: TITLE_ID, episode: 9, time: 0 } } },
      answers: { [EPISODES]: list },
    });
    await waitFor(() => expect(state().currentEpisodes).toEqual(list));
    await act(async () => {});
    expect(state().currentEpisode).toBe(previous);
    expect(lookups(api.paths())).toEqual([EPISODES]);
    expect(FakeHls.instances).toEqual([]);
  });

  it('a failed episode list is written to the console and the store keeps what it had', async () => {
    const { state, api } = openPlayer({ answers: { [EPISODES]: new Error('offline') } });
    await waitFor(() => expect(console.error).toHaveBeenCalledWith('Episodes failed to load:', expect.anything()));
    expect(state().currentEpisodes).toBeUndefined();
    expect(lookups(api.paths())).toEqual([EPISODES]);
  });
});

describe('PlayerPage sources', () => {
  it('resumes at the saved time when the list arrives, and again after a change of translation', async () => {
    const later = deferred();
    const { store, state, container, video } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB, pageProps: { id: TITLE_ID, watch_save: { animeId: String(TITLE_ID), episode: '2', time: '600' } } },
      answers: { ...streams(2), [uploadsUrl(TITLE_ID, 2, 'Субтитры')]: later.promise },
    });
    await waitFor(() => expect(engineUrls()).toEqual([src1080(2)]));
    const [hls] = FakeHls.instances;
    expect(startOnceKnown(video)).toBe(600);
    expect(container.querySelector('.time_time').textContent).toBe('10:00/59:59');

    act(() => {
      store.dispatch(setCurrentTranslation(SUBS));
    });
    // A new source load takes the old stream off and says so.
    expect(hls.media).toBeNull();
    expect(state().playerMessage).toBe('Загрузка...');
    later.resolve([upload(1080, 'subs')]);
    await waitFor(() => expect(engineUrls()).toEqual([src1080(2), upload(1080, 'subs').src]));
    expect(startOnceKnown(video)).toBe(600);
  });

  it('does not resume an episode other than the saved one', async () => {
    const { store, video } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB, pageProps: { id: TITLE_ID, watch_save: { animeId: TITLE_ID, episode: 1, time: 300 } } },
      answers: { ...streams(1), ...streams(2) },
    });
    await waitFor(() => expect(engineUrls()).toHaveLength(1));
    expect(startOnceKnown(video)).toBe(300);
    act(() => {
      store.dispatch(setCurrentEpisode(list[1]));
    });
    await waitFor(() => expect(engineUrls()).toHaveLength(2));
    expect(startOnceKnown(video)).toBe(0);
  });

  it('a list for the previous episode that answers last is never played', async () => {
    const first = deferred();
    const { store, api, container } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
      answers: { [uploadsUrl(TITLE_ID, 1, 'AniDUB')]: first.promise, ...streams(2) },
    });
    await waitFor(() => expect(lookups(api.paths())).toEqual([uploadsUrl(TITLE_ID, 1, 'AniDUB')]));

    act(() => {
      store.dispatch(setCurrentEpisode(list[1]));
    });
    await waitFor(() => expect(engineUrls()).toEqual([src1080(2)]));
    first.resolve([upload(1080, 'stale')]);
    await act(async () => {});

    expect(engineUrls()).toEqual([src1080(2)]);
    expect(offeredQualities(container)).toEqual(['1080p *', '720p']);
    expect(lookups(api.aborted)).toEqual([uploadsUrl(TITLE_ID, 1, 'AniDUB')]);
    // The superseded lookup went no further than its first step.
    expect(lookups(api.paths())).toEqual([uploadsUrl(TITLE_ID, 1, 'AniDUB'), uploadsUrl(TITLE_ID, 2, 'AniDUB')]);
  });

  it('switching episodes while the new list is on its way: the old stream goes off, the panel offers none of its options, then the new list plays', async () => {
    const held = deferred();
    const { store, container, state } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
      answers: { ...streams(1), [uploadsUrl(TITLE_ID, 2, 'AniDUB')]: held.promise },
    });
    await waitFor(() => expect(engineUrls()).toEqual([src1080(1)]));
    const [hls] = FakeHls.instances;
    expect(offeredQualities(container)).toEqual(['1080p *', '720p']);

    act(() => {
      store.dispatch(setCurrentEpisode(list[1]));
    });
    expect(hls.media).toBeNull();
    expect(offeredQualities(container)).toBeNull();
    expect(container.querySelector('.video_container_loader_space .loader')).not.toBeNull();
    expect(container.querySelector('.settings_button_quality_text')).toBeNull();
    expect(state().playerMessage).toBe('Загрузка...');

    await act(async () => held.resolve([upload(480, 'e2')]));
    await waitFor(() => expect(engineUrls()).toEqual([src1080(1), upload(480, 'e2').src]));
    expect(offeredQualities(container)).toEqual(['480p *']);
  });

  it.each([
    ['an empty list', [], NOT_FOUND, []],
    ['an empty URL', [{ quality: 1080, src: '', srcName: 'velmora' }], NOT_FOUND, ['1080p *']],
    ['"only_sub"', [{ quality: 1080, src: 'only_sub', srcName: 'velmora' }], PREMIUM_ONLY, ['1080p *']],
    ['"only_auth"', [{ quality: 1080, src: 'only_auth', srcName: 'velmora' }], 'Видеоматериал доступен только для зарегистрированных пользователей.', ['1080p *']],
  ])('%s shows its message, offers the list and loads nothing', async (_, answer, message, offered) => {
    const { state, video, container } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
      answers: { [uploadsUrl(TITLE_ID, 1, 'AniDUB')]: answer },
    });
    await waitFor(() => expect(state().playerMessage).toBe(message));
    expect(offeredQualities(container)).toEqual(offered);
    // Nothing to wait for: the message says why nothing plays.
    expect(container.querySelector('.video_container_loader_space .loader')).toBeNull();
    expect(FakeHls.instances).toEqual([]);
    expect(media.play).not.toHaveBeenCalled();
    expect(video.volume).toBe(1);
  });

  it('a marker for another episode takes the previous stream off, so it neither plays nor reports on', async () => {
    const { store, state, video, container } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
      answers: { ...streams(1), [uploadsUrl(TITLE_ID, 2, 'AniDUB')]: [{ quality: 1080, src: 'only_sub', srcName: 'velmora' }] },
    });
    await waitFor(() => expect(engineUrls()).toEqual([src1080(1)]));
    const [hls] = FakeHls.instances;
    report(video, { currentTime: 500, duration: 1420, paused: false });

    act(() => {
      store.dispatch(setCurrentEpisode(list[1]));
    });
    await waitFor(() => expect(state().playerMessage).toBe(PREMIUM_ONLY));
    expect(hls.detachMedia).toHaveBeenCalled();
    expect(hls.media).toBeNull();
    expect(media.pause).toHaveBeenCalled();
    expect(container.querySelector('.ui_timeline_current').style.width).toBe('0%');
    expect(engineUrls()).toEqual([src1080(1)]);
  });

  it('a marker picked as a quality of the same episode leaves the stream playing; another quality plays', async () => {
    const { state, video, container } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
      answers: {
        [uploadsUrl(TITLE_ID, 1, 'AniDUB')]: [upload(1080, 'ok'), { ...upload(720, 'premium'), src: 'only_sub' }, upload(480, 'ok')],
      },
    });
    await waitFor(() => expect(engineUrls()).toEqual([upload(1080, 'ok').src]));
    const [hls] = FakeHls.instances;
    report(video, { currentTime: 500, duration: 1420, paused: false });
    const pick = (label) => {
      fireEvent.click(screen.getByText('settings'));
      fireEvent.click(screen.getByText('Качество'));
      fireEvent.click(screen.getByText(label));
    };

    pick('720p');
    expect(state().playerMessage).toBe(PREMIUM_ONLY);
    expect(hls.detachMedia).not.toHaveBeenCalled();
    expect(container.querySelector('.ui_timeline_current').style.width).not.toBe('0%');

    pick('480p');
    await waitFor(() => expect(engineUrls()).toEqual([upload(1080, 'ok').src, upload(480, 'ok').src]));
  });

  it('a picked quality loads its stream once, from where the episode is; picking the current one or its twin loads nothing', async () => {
    const twin = { ...upload(1080, 'e1-AniDUB'), uploader: 'tsubaki' };
    const { video, container } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
      answers: { [uploadsUrl(TITLE_ID, 1, 'AniDUB')]: [upload(1080, 'e1-AniDUB'), twin, upload(720, 'e1-AniDUB')] },
    });
    await waitFor(() => expect(engineUrls()).toEqual([src1080(1)]));
    expect(startOnceKnown(video)).toBe(0);
    report(video, { currentTime: 179.4, duration: 1420, paused: false });
    expect(offeredQualities(container)).toEqual(['1080p *', '1080p *', '720p']);

    pickQuality(container, 1);
    await act(async () => {});
    expect(engineUrls()).toEqual([src1080(1)]);

    pickQuality(container, 2);
    await waitFor(() => expect(engineUrls()).toEqual([src1080(1), upload(720, 'e1-AniDUB').src]));
    expect(startOnceKnown(video)).toBe(179.4);
    expect(offeredQualities(container)).toEqual(['1080p', '1080p', '720p *']);
    expect(container.querySelector('.time_time').textContent).toBe('02:59/23:40');

    pickQuality(container, 2);
    await act(async () => {});
    expect(engineUrls()).toHaveLength(2);
    expect(FakeHls.instances).toHaveLength(1);
  });

  it('the next episode starts in the quality picked last when its list has it, else with its first option', async () => {
    const { store, container } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
      answers: {
        ...streams(1),
        [uploadsUrl(TITLE_ID, 2, 'AniDUB')]: [upload(1080, 'e2'), upload(720, 'e2'), upload(480, 'e2')],
        [uploadsUrl(TITLE_ID, 3, 'AniDUB')]: [upload(1080, 'e3'), upload(480, 'e3')],
      },
    });
    await waitFor(() => expect(engineUrls()).toHaveLength(1));
    pickQuality(container, 1);
    await waitFor(() => expect(engineUrls()).toEqual([src1080(1), upload(720, 'e1-AniDUB').src]));

    act(() => {
      store.dispatch(setCurrentEpisode(list[1]));
    });
    await waitFor(() => expect(engineUrls()).toHaveLength(3));
    expect(engineUrls()[2]).toBe(upload(720, 'e2').src);
    expect(offeredQualities(container)).toEqual(['1080p', '720p *', '480p']);

    act(() => {
      store.dispatch(setCurrentEpisode({ ...episode(3, [ANIDUB]) }));
    });
    await waitFor(() => expect(engineUrls()).toHaveLength(4));
    expect(engineUrls()[3]).toBe(upload(1080, 'e3').src);
  });

  it('an unrecoverable engine error leaves the next episode a new engine', async () => {
    const { store, video } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
      answers: { ...streams(1), ...streams(2) },
    });
    await waitFor(() => expect(engineUrls()).toEqual([src1080(1)]));
    act(() => {
      FakeHls.instances[0].emit(FakeHls.Events.ERROR, { type: 'otherError', details: 'internalException', fatal: true });
    });
    expect(FakeHls.instances[0].destroy).toHaveBeenCalled();

    act(() => {
      store.dispatch(setCurrentEpisode(list[1]));
    });
    await waitFor(() => expect(FakeHls.instances).toHaveLength(2));
    expect(FakeHls.instances[1].loadSource).toHaveBeenCalledWith(src1080(2));
    expect(FakeHls.instances[1].attachMedia).toHaveBeenCalledWith(video);
  });

  it('engine errors become player messages', async () => {
    const { state } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
      answers: streams(1),
    });
    await waitFor(() => expect(engineUrls()).toHaveLength(1));
    act(() => {
      FakeHls.instances[0].emit(FakeHls.Events.ERROR, { type: 'networkError', details: 'fragLoadError', fatal: true });
    });
    expect(state().playerMessage).toBe('Произошла ошибка сети.');
  });
});

describe('PlayerPage: a stream that can never play', () => {
  const refused = { type: 'networkError', details: 'manifestLoadError', fatal: true, response: { code: 404 } };
  const uploads = uploadsUrl(TITLE_ID, 1, 'AniDUB');

  it('a refused playlist asks for the sources once more; refused again, it stops with "Повторить", which plays it again', async () => {
    const { api, state, video, container } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
      answers: streams(1),
    });
    await waitFor(() => expect(engineUrls()).toEqual([src1080(1)]));
    act(() => FakeHls.instances[0].emit(FakeHls.Events.ERROR, refused));
    await waitFor(() => expect(engineUrls()).toEqual([src1080(1), src1080(1)]));
    expect(lookups(api.paths())).toEqual([uploads, uploads]);
    expect(screen.queryByRole('button', { name: 'Повторить' })).toBeNull();

    media.pause.mockClear();
    act(() => FakeHls.instances[0].emit(FakeHls.Events.ERROR, refused));
    const retry = await screen.findByRole('button', { name: 'Повторить' });
    expect(screen.getByRole('alert').textContent).toContain('Произошла ошибка сети.');
    expect(state().playerMessage).toBe('Произошла ошибка сети.');
    expect(media.pause).toHaveBeenCalled();
    expect(container.querySelector('.video_container_loader_space .loader')).toBeNull();
    // Nothing more is asked for until the user says so.
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(lookups(api.paths())).toEqual([uploads, uploads]);
    expect(engineUrls()).toHaveLength(2);

    fireEvent.click(retry);
    expect(state().playerMessage).toBe('Загрузка...');
    await waitFor(() => expect(engineUrls()).toHaveLength(3));
    expect(lookups(api.paths())).toEqual([uploads, uploads, uploads]);
    expect(screen.queryByRole('button', { name: 'Повторить' })).toBeNull();
    expect(FakeHls.instances[0].attachMedia).toHaveBeenLastCalledWith(video);
  });

  it('a media error that repeats ends in the error, not a loop', async () => {
    openPlayer({ common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB }, answers: streams(1) });
    await waitFor(() => expect(engineUrls()).toHaveLength(1));
    const [hls] = FakeHls.instances;
    for (let i = 0; i < 5; i += 1) {
      act(() => hls.emit(FakeHls.Events.ERROR, { type: 'mediaError', details: 'bufferStalledError', fatal: true }));
    }
    expect(hls.recoverMediaError).toHaveBeenCalledTimes(2);
    expect(hls.swapAudioCodec).toHaveBeenCalledTimes(1);
    await screen.findByRole('button', { name: 'Повторить' });
    expect(screen.getByRole('alert').textContent).toContain('Произошла ошибка загрузки.');
  });
});

describe('PlayerPage element reports', () => {
  it('"playing" hides the message, "waiting" shows the spinner, time updates show the time', async () => {
    const { state, video, container } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
      answers: streams(1),
    });
    await waitFor(() => expect(engineUrls()).toHaveLength(1));
    const time = () => container.querySelector('.time_time').textContent;
    const spinner = () => container.querySelector('.video_container_loader_space .loader');

    expect(state().playerMessage).toBe('Загрузка...');
    act(() => fireEvent(video, new Event('playing')));
    expect(state().playerMessage).toBe('');

    report(video, { currentTime: 65.4, duration: 1420, paused: false });
    expect(time()).toBe('01:05/23:40');
    expect(spinner()).toBeNull();
    expect(container.querySelector('.ui_timeline_current').style.width).toBe(`${(65.4 / 1420) * 100}%`);

    act(() => fireEvent(video, new Event('waiting')));
    expect(time()).toBe('загрузка...');
    expect(spinner()).not.toBeNull();
    act(() => fireEvent(video, new Event('playing')));
    expect(spinner()).toBeNull();

    report(video, { currentTime: 70, duration: Number.NaN, paused: false });
    expect(spinner()).not.toBeNull();
  });

  it('the spinner shows while the element should play but stands still, though it reports no "waiting"', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      const { video, container } = openPlayer({
        common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
        answers: streams(1),
      });
      await waitFor(() => expect(engineUrls()).toHaveLength(1));
      const spinner = () => container.querySelector('.video_container_loader_space .loader');
      act(() => fireEvent(video, new Event('playing')));
      report(video, { currentTime: 97, duration: 1420, paused: false });
      expect(spinner()).toBeNull();

      act(() => vi.advanceTimersByTime(2000));
      expect(spinner()).not.toBeNull();
      report(video, { currentTime: 98, duration: 1420, paused: false });
      act(() => vi.advanceTimersByTime(1000));
      expect(spinner()).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  it('the settings button wears HD for 720 and 1080, 4K for 2160', async () => {
    const { container } = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
      answers: { [uploadsUrl(TITLE_ID, 1, 'AniDUB')]: [upload(2160, 'uhd'), upload(1080, 'fhd'), upload(480, 'sd')] },
    });
    const badge = () => container.querySelector('.settings_button .settings_button_quality_text')?.textContent ?? null;
    await waitFor(() => expect(badge()).toBe('4K'));
    for (const [index, shown] of [
      [1, 'HD'],
      [2, null],
    ]) {
      pickQuality(container, index);
      await waitFor(() => expect(badge()).toBe(shown));
    }
  });
});
