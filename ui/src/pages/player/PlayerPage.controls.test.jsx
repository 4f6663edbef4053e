import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PLAYER_LEFT_EVENT } from '../../host/memory.js';
import { FakeHls, stubMediaElement } from '../../test/fakeHls.js';
import { ANIDUB, TITLE_ID, episodes, upload, uploadsUrl } from '../../test/playerFixtures.js';
import { engineUrls, openPlayer, releaseKey, report } from '../../test/renderPlayer.jsx';

vi.mock('hls.js', async () => ({ default: (await import('../../test/fakeHls.js')).FakeHls }));

const list = episodes();
const SRC = upload(1080, 'e1').src;
const playing = (extra = {}) => ({
  common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB, ...extra },
  answers: { [uploadsUrl(TITLE_ID, 1, 'AniDUB')]: [upload(1080, 'e1')], [uploadsUrl(TITLE_ID, 2, 'AniDUB')]: [upload(1080, 'e2')] },
});

let media;
beforeEach(() => {
  FakeHls.reset();
  localStorage.clear();
  media = stubMediaElement();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

/**
 * The player with its first stream loaded (episode 1 unless `extra` says otherwise), the
 * element at `time` of 1420 s. Tests with fake timers pass vitest's `vi.waitFor`.
 */
async function playerAt(time, { paused = true, wait = waitFor, ...extra } = {}) {
  const view = openPlayer(playing(extra));
  await wait(() => expect(engineUrls()).toHaveLength(1));
  report(view.video, { currentTime: time, duration: 1420, paused });
  return view;
}
const windowCommands = (host) => host.sent.filter((c) => c.cmd.startsWith('plugin:window|')).map((c) => [c.cmd.slice('plugin:window|'.length), c.args.value]);
const storedVolume = () => localStorage.getItem('volume');

describe('PlayerPage keys', () => {
  it.each([
    ['"arrowleft" at 4 s seeks to 0', 'ArrowLeft', 4, 0],
    ['"arrowleft" at 300 s seeks 10 s back', 'arrowleft', 300, 290],
    ['"arrowright" seeks 10 s on', 'ArrowRight', 300, 310],
    ['"arrowright" near the end stops at the duration', 'ArrowRight', 1415, 1420],
  ])('%s', async (_, key, time, expected) => {
    const { video } = await playerAt(time);
    expect(releaseKey(key)).toBe(true);
    expect(video.currentTime).toBe(expected);
  });

  it.each([
    ['"arrowup" raises the stored volume by 5', ['ArrowUp'], null, '80'],
    ['"arrowdown" lowers the stored volume by 5', ['ArrowDown'], '42.5', '37.5'],
    ['"arrowup" stops at 100', ['ArrowUp'], '98', '100'],
    ['"arrowdown" stops at 0', ['ArrowDown'], '3', '0'],
    ['"m" twice leaves the volume at 0', ['m', 'M'], '60', '0'],
  ])('%s', async (_, keys, stored, expected) => {
    if (stored !== null) localStorage.setItem('volume', stored);
    const { video, container } = await playerAt(100);
    for (const key of keys) expect(releaseKey(key)).toBe(true);
    expect(storedVolume()).toBe(expected);
    expect(video.volume).toBeCloseTo(Number(expected) / 100);
    expect(container.querySelector('.volume_timeline_current').style.width).toBe(`${expected}%`);
  });

  it('space plays while paused and pauses while playing', async () => {
    const { video } = await playerAt(100);
    media.play.mockClear();
    media.pause.mockClear(); // the engine's own, when the page mounted
    expect(releaseKey(' ')).toBe(true);
    expect(media.play).toHaveBeenCalledTimes(1);
    Object.defineProperty(video, 'paused', { value: false, configurable: true });
    releaseKey(' ');
    expect(media.pause).toHaveBeenCalledTimes(1);
  });

  it("space on a focused control is that control's press, not the play key", async () => {
    const { container } = await playerAt(100);
    media.play.mockClear();
    const settings = container.querySelector('.settings_button');
    settings.focus();
    expect(fireEvent.keyUp(settings, { key: ' ' })).toBe(true); // the press is left to the button
    expect(media.play).not.toHaveBeenCalled();
  });

  it.each([
    ['"f" enters full screen', 'f', false, [['unmaximize', undefined], ['set_fullscreen', true]], true],
    ['the Cyrillic "а" on the same key does the same', 'А', false, [['unmaximize', undefined], ['set_fullscreen', true]], true],
    ['"f" in full screen leaves it', 'F', true, [['set_fullscreen', false]], false],
    ['"escape" in full screen leaves it', 'Escape', true, [['set_fullscreen', false]], false],
    ['"escape" outside full screen does nothing', 'Escape', false, [], false],
  ])('%s', async (_, key, fullscreen, commands, after) => {
    const { host, state } = await playerAt(100, { fullscreen });
    expect(releaseKey(key)).toBe(true);
    await waitFor(() => expect(windowCommands(host)).toEqual(commands));
    await waitFor(() => expect(state().fullscreen).toBe(after));
  });

  it('other keys are left alone; the page stops listening when it goes', async () => {
    const { video, unmount } = await playerAt(300);
    for (const key of ['x', 'Enter', 'ф', 'Tab']) expect(releaseKey(key)).toBe(false);
    expect(video.currentTime).toBe(300);
    unmount();
    expect(releaseKey('ArrowLeft')).toBe(false);
    expect(releaseKey('m')).toBe(false);
    expect(storedVolume()).toBe('75');
  });
});

describe('PlayerPage fade of the controls', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] });
  });
  afterEach(() => {
    vi.useRealTimers();
  });
  const opacity = (container) => Number(container.querySelector('.video_container_space').style.opacity);
  const after = (ms) => act(() => vi.advanceTimersByTime(ms));
  /** Playing, with the controls just shown (waiting for the stream moved the fake clock on). */
  async function playing10() {
    const view = await playerAt(100, { paused: false, wait: vi.waitFor });
    fireEvent.mouseMove(view.container.querySelector('.video_container'));
    expect(opacity(view.container)).toBe(10);
    return view;
  }

  it('while playing the controls stay about 2.25 s, fade out by 2.5 s and hide the pointer; a move or key brings them back', async () => {
    const { container } = await playing10();
    const page = container.querySelector('.video_container');
    after(2_240);
    expect(opacity(container)).toBeGreaterThan(1);
    after(270);
    expect(opacity(container)).toBeLessThanOrEqual(0);
    expect(page.style.cursor).toBe('none');

    fireEvent.mouseMove(page);
    expect(opacity(container)).toBe(10);
    expect(page.style.cursor).toBe('');

    after(2_600);
    releaseKey('x');
    expect(opacity(container)).toBeLessThanOrEqual(0);
    releaseKey('m');
    expect(opacity(container)).toBe(10);
  });

  it('while paused every tick holds them at full visibility', async () => {
    const { container, video } = await playing10();
    after(2_600);
    report(video, { currentTime: 101, duration: 1420, paused: true });
    after(10);
    expect(opacity(container)).toBe(10);
    after(5_000);
    expect(opacity(container)).toBe(10);
  });

  it('a click on the picture shows the controls as it plays or pauses', async () => {
    const { container, video } = await playing10();
    after(2_600);
    Object.defineProperty(video, 'paused', { value: false, configurable: true });
    media.pause.mockClear(); // the engine's own, when the page mounted
    fireEvent.click(container.querySelector('.video_container_play_space3'));
    expect(media.pause).toHaveBeenCalledTimes(1);
    expect(opacity(container)).toBe(10);
  });
});

describe('PlayerPage leaving', () => {
  it('destroys the engine, stops the element and every timer of the page, and tells the page process', async () => {
    vi.useFakeTimers();
    const view = openPlayer(playing());
    await vi.waitFor(() => expect(engineUrls()).toEqual([SRC]));
    const [hls] = FakeHls.instances;
    act(() => {
      hls.emit(FakeHls.Events.ERROR, { type: 'mediaError', details: 'bufferFullError', fatal: false });
    });
    // The fade, the alert line's 10 s and the buffer reset are running.
    expect(vi.getTimerCount()).toBeGreaterThanOrEqual(3);

    const left = vi.fn();
    window.addEventListener(PLAYER_LEFT_EVENT, left);
    media.pause.mockClear();
    view.unmount();
    window.removeEventListener(PLAYER_LEFT_EVENT, left);
    expect(hls.destroy).toHaveBeenCalledTimes(1);
    expect(vi.getTimerCount()).toBe(0);
    expect(media.pause).toHaveBeenCalled();
    expect(left, 'the page process hears that the player was left').toHaveBeenCalledTimes(1);
    vi.useRealTimers();
  });
});

describe('PlayerPage speed and picture-in-picture', () => {
  it('a speed from the menu becomes the element\'s rate, also for the streams that follow', async () => {
    const { video } = await playerAt(100);
    fireEvent.click(screen.getByText('settings'));
    fireEvent.click(screen.getByText('Скорость воспроизведения'));
    fireEvent.click(screen.getByText('1.5'));
    expect(video.playbackRate).toBe(1.5);
    expect(video.defaultPlaybackRate).toBe(1.5);
  });

  it('offers the picture-in-picture button also where the engine has none (the mini player stands in)', async () => {
    await playerAt(100);
    expect(screen.getByRole('button', { name: 'Картинка в картинке' })).toBeInTheDocument();
    expect(screen.getByText('fullscreen')).toBeInTheDocument();
  });
});

describe('PlayerPage media controls', () => {
  const EVENT = 'media-controls://request';
  const reports = (host) => host.sent.filter((c) => c.cmd === 'plugin:media-controls|update').map((c) => c.args.state);
  // The latest listener (a strict render mounts the page twice).
  const listening = (host) => host.sent.filter((c) => c.cmd === 'plugin:event|listen' && c.args.event === EVENT).at(-1);
  /** The desktop asks something of the player, as the host hands it over. */
  async function ask(host, payload) {
    await waitFor(() => expect(listening(host)).toBeDefined());
    act(() => host.callBack(listening(host).args.handler, { event: EVENT, id: 1, payload }));
  }
  const elementEvent = (video, type, props = {}) =>
    act(() => {
      for (const [key, value] of Object.entries(props)) Object.defineProperty(video, key, { value, configurable: true });
      fireEvent(video, new Event(type));
    });

  it('reports the title, episode and poster, and the element as it plays, pauses and seeks', async () => {
    const { host, video, state } = await playerAt(300);
    expect(reports(host).at(-1)).toMatchObject({
      track: `${TITLE_ID}/1`,
      title: 'Пятый тайтл',
      artist: '1 серия',
      artUrl: state().currentAnime.poster,
      canGoNext: true,
    });

    elementEvent(video, 'play', { paused: false });
    expect(reports(host).at(-1)).toMatchObject({ playing: true, position: 300, duration: 1420, rate: 1 });
    elementEvent(video, 'pause', { paused: true });
    expect(reports(host).at(-1)).toMatchObject({ playing: false, waiting: false, position: 300 });
    video.currentTime = 600;
    elementEvent(video, 'seeked');
    expect(reports(host).at(-1)).toMatchObject({ playing: false, position: 600 });
  });

  it('says it does not play while the element waits for data, from where it stands, and plays on from there', async () => {
    const { host, video } = await playerAt(300);
    elementEvent(video, 'play', { paused: false });
    expect(reports(host).at(-1)).toMatchObject({ playing: true, position: 300 });

    // Data runs out: the desktop's position must not run on.
    video.currentTime = 312;
    elementEvent(video, 'waiting');
    expect(reports(host).at(-1)).toMatchObject({ playing: false, waiting: true, position: 312 });
    elementEvent(video, 'playing');
    expect(reports(host).at(-1)).toMatchObject({ playing: true, waiting: false, position: 312 });

    // A seek that has to load: waiting from the moment it starts until the element plays.
    video.currentTime = 10;
    elementEvent(video, 'seeking', { seeking: true });
    expect(reports(host).at(-1)).toMatchObject({ playing: false, position: 10 });
    elementEvent(video, 'seeked', { seeking: false });
    elementEvent(video, 'playing');
    expect(reports(host).at(-1)).toMatchObject({ playing: true, position: 10 });
  });

  it("answers the desktop's play, pause, seek and next episode", async () => {
    const { host, video, state } = await playerAt(300);
    await ask(host, { action: 'seekto', seekTime: 100 });
    expect(video.currentTime).toBe(100);
    await ask(host, { action: 'pause' });
    expect(media.pause).toHaveBeenCalled();
    media.play.mockClear();
    await ask(host, { action: 'play' });
    expect(media.play).toHaveBeenCalledTimes(1);

    await ask(host, { action: 'nexttrack' });
    expect(state().currentEpisode).toBe(list[1]);
    await waitFor(() => expect(reports(host).at(-1)).toMatchObject({ track: `${TITLE_ID}/2`, artist: '2 серия', canGoNext: false }));
  });

  it('offers no next episode on the last one, and takes the player off and stops listening when the page goes', async () => {
    const { host, unmount, state } = await playerAt(300, { currentEpisode: list[1] });
    expect(reports(host).at(-1)).toMatchObject({ canGoNext: false });
    await ask(host, { action: 'nexttrack' });
    expect(state().currentEpisode).toBe(list[1]);

    unmount();
    expect(reports(host).at(-1)).toBeNull();
    await waitFor(() => expect(host.hasCallback(listening(host).args.handler)).toBe(false));
  });
});
