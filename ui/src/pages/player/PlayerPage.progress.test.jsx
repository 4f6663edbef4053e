import { act } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { HostWebSocket } from '../../host/websocket.js';
import { setCurrentEpisode, setCurrentTranslation } from '../../store/commonSlice.js';
import { deferred } from '../../test/deferred.js';
import { withStatus } from '../../test/fakeApi.js';
import { FakeHls, stubMediaElement } from '../../test/fakeHls.js';
import { ANIDUB, STUDIO, TITLE_ID, episodes, title, upload, uploadsUrl } from '../../test/playerFixtures.js';
import { engineUrls, openPlayer, report } from '../../test/renderPlayer.jsx';

vi.mock('hls.js', async () => ({ default: (await import('../../test/fakeHls.js')).FakeHls }));

const PERIOD = 14_100;
const SAVE_URL = 'episodes/saves/save';
const SOCKET_ID = 7;
const list = episodes();
const streams = (number, translation = 'AniDUB') => ({ [uploadsUrl(TITLE_ID, number, translation)]: [upload(1080, `e${number}-${translation}`)] });

/** The events socket as the root keeps it once connected: the host's handle over the fake bridge. */
const connectedSocket = () => ({ current: new HostWebSocket(SOCKET_ID, new Set()) });

/**
 * Episode 1 in AniDUB with its stream on the element, which then reports `time` (paused).
 * `opened` is the fake clock's time when the page opened; `saves()` the bodies of the save
 * requests and `frames()` the texts sent on the events socket, each as sent.
 */
async function openAt(time, { wsRef = connectedSocket(), answers = {}, common = {}, duration = 1420 } = {}) {
  const opened = Date.now();
  const view = openPlayer({
    common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB, ...common },
    answers: { ...streams(1), [`skips/find/${TITLE_ID}/1`]: [], [SAVE_URL]: {}, ...answers },
    wsRef,
  });
  await vi.waitFor(() => expect(engineUrls()).toHaveLength(1));
  report(view.video, { currentTime: time, duration, paused: true });
  return {
    ...view,
    opened,
    wsRef,
    saves: () => view.api.requests.filter((r) => r.url === SAVE_URL).map((r) => JSON.stringify(r.body)),
    frames: () =>
      view.host.sent
        .filter((c) => c.cmd === 'plugin:websocket|send')
        .map(({ args }) => {
          expect(args).toMatchObject({ id: SOCKET_ID, message: { type: 'Text' } });
          return args.message.data;
        }),
  };
}
/** Runs the fake clock up to `moment` (a time of the fake Date). */
const until = (moment) => act(() => vi.advanceTimersByTimeAsync(moment - Date.now()));
const body = (members) => JSON.stringify(members);
const message = (value) => JSON.stringify({ key: 'send_watch_data', value });

beforeEach(() => {
  vi.useFakeTimers();
  FakeHls.reset();
  localStorage.clear();
  stubMediaElement();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
});

describe('PlayerPage progress reports', () => {
  it.each([
    [
      'a named title',
      {},
      1420.6,
      body({ anime_id: 5, number: 1, translation: 'AniDUB', time: 65, duration: 1421 }),
      message({ anime_id: 5, episode: 1, translation: 'AniDUB', time: 65, agent: 'Desktop App', anime_title: 'Пятый тайтл' }),
    ],
    [
      'a title without a Russian name and a video without a duration',
      { currentAnime: title({ titles: { english: 'Fifth' } }) },
      Number.NaN,
      body({ anime_id: 5, number: 1, translation: 'AniDUB', time: 65, duration: null }),
      message({ anime_id: 5, episode: 1, translation: 'AniDUB', time: 65, agent: 'Desktop App', anime_title: '???' }),
    ],
    [
      'a title whose id came as text',
      { currentAnime: title({ id: String(TITLE_ID) }) },
      1420,
      body({ anime_id: 5, number: 1, translation: 'AniDUB', time: 65, duration: 1420 }),
      message({ anime_id: 5, episode: 1, translation: 'AniDUB', time: 65, agent: 'Desktop App', anime_title: 'Пятый тайтл' }),
    ],
  ])('%s: saved and reported 14.1 s after opening, then every 14.1 s while paused', async (_, common, duration, saved, sent) => {
    const view = await openAt(65.4, { common, duration });

    await until(view.opened + PERIOD - 1);
    expect(view.frames()).toEqual([]);
    await until(view.opened + PERIOD);
    await vi.waitFor(() => expect(view.saves()).toEqual([saved]));
    expect(view.frames()).toEqual([sent]);

    await until(view.opened + 2 * PERIOD);
    await vi.waitFor(() => expect(view.saves()).toEqual([saved, saved]));
    expect(view.frames()).toEqual([sent, sent]);
  });

  it('a change of translation starts the period again, and the next report names it', async () => {
    const view = await openAt(300, { answers: streams(1, 'Светлая гавань') });
    await until(view.opened + 10_000);
    act(() => {
      view.store.dispatch(setCurrentTranslation(STUDIO));
    });
    const changed = Date.now();
    await vi.waitFor(() => expect(engineUrls()).toHaveLength(2));
    report(view.video, { currentTime: 20, duration: 1400, paused: true });

    await until(changed + PERIOD - 1);
    expect(view.frames()).toEqual([]);
    await until(changed + PERIOD);
    await vi.waitFor(() => expect(view.saves()).toHaveLength(1));
    expect(view.saves()).toEqual([body({ anime_id: 5, number: 1, translation: 'Светлая гавань', time: 20, duration: 1400 })]);
    expect(view.frames()).toEqual([
      message({ anime_id: 5, episode: 1, translation: 'Светлая гавань', time: 20, agent: 'Desktop App', anime_title: 'Пятый тайтл' }),
    ]);
  });

  it('at position 0 nothing goes out; without a socket only the save does, and nothing is kept for later', async () => {
    const wsRef = { current: null };
    const view = await openAt(0, { wsRef });
    await until(view.opened + PERIOD + 1_000);
    expect(view.saves()).toEqual([]);

    report(view.video, { currentTime: 12, duration: 1420, paused: true });
    await until(view.opened + 2 * PERIOD);
    await vi.waitFor(() => expect(view.saves()).toHaveLength(1));
    expect(view.frames()).toEqual([]);

    wsRef.current = new HostWebSocket(SOCKET_ID, new Set());
    await until(view.opened + 3 * PERIOD);
    await vi.waitFor(() => expect(view.saves()).toHaveLength(2));
    expect(view.frames()).toEqual([message({ anime_id: 5, episode: 1, translation: 'AniDUB', time: 12, agent: 'Desktop App', anime_title: 'Пятый тайтл' })]);
  });

  it.each([
    ['refused', () => Promise.reject(new Error('connection not found for the given id: 7'))],
    ['thrown', () => {
      throw new Error('socket gone');
    }],
  ])('a failed save and a %s send are ignored and the next tick tries again', async (_, send) => {
    const socket = { send: vi.fn(send) };
    const view = await openAt(40, { wsRef: { current: socket }, answers: { [SAVE_URL]: withStatus(500) } });
    await until(view.opened + 2 * PERIOD);
    await vi.waitFor(() => expect(view.saves()).toHaveLength(2));
    expect(socket.send).toHaveBeenCalledTimes(2);
  });

  it('nothing is sent for a position of the previous episode\'s stream', async () => {
    const lookup = deferred();
    const view = await openAt(500, { answers: { [uploadsUrl(TITLE_ID, 2, 'AniDUB')]: lookup.promise, [`skips/find/${TITLE_ID}/2`]: [] } });
    act(() => {
      view.store.dispatch(setCurrentEpisode(list[1]));
    });
    const changed = Date.now();
    // The old stream plays on while episode 2 is looked up.
    report(view.video, { currentTime: 510, duration: 1420, paused: false });
    await until(changed + PERIOD);
    // Episode 2 has only a Premium option: the old stream is taken off; a late time update of it comes in.
    lookup.resolve([{ quality: 1080, src: 'only_sub', srcName: 'velmora' }]);
    await vi.waitFor(() => expect(FakeHls.instances[0].media).toBeNull());
    report(view.video, { currentTime: 520, duration: 1420, paused: true });
    await until(changed + 3 * PERIOD);
    expect(view.saves()).toEqual([]);
    expect(view.frames()).toEqual([]);
  });

  it('leaving the page within 14.1 s sends nothing, then or later', async () => {
    const view = await openAt(65);
    await until(view.opened + PERIOD - 100);
    view.unmount();
    await until(view.opened + 10 * PERIOD);
    expect(view.saves()).toEqual([]);
    expect(view.frames()).toEqual([]);
  });
});
