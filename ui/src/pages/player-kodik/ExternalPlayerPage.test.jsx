import { act, fireEvent } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentAnime } from '../../store/commonSlice.js';
import { deferred } from '../../test/deferred.js';
import { answerRequests, titleRecord, withStatus } from '../../test/fakeApi.js';
import { installFakeBridge } from '../../test/fakeBridge.js';
import { renderWithStore } from '../../test/renderWithStore.jsx';
import { ExternalPlayerPage } from './ExternalPlayerPage.jsx';

const PERIOD = 14_100;
const SAVE_URL = 'episodes/saves/save';
const LINK = 'http://127.0.0.1:47380/outside-player/embed/5';
const linkUrl = (id) => `videos/kodiklink/${id}`;

const time = (value) => ({ key: 'kodik_player_time_update', value });
const duration = (value) => ({ key: 'kodik_player_duration_update', value });
const episode = (number, title) => ({ key: 'kodik_player_current_episode', value: { episode: number, season: 1, translation: { id: 609, title } } });

/**
 * Opens the page on title 5 (or `common`) with the embed link answered. `post(data, source)`
 * delivers a window message as the browser does, from the frame's window unless told;
 * `saves()` lists the save bodies as sent (member order included); `until(ms)` runs the
 * fake clock to that many ms after the page opened.
 */
async function openPage({ common = { currentAnime: titleRecord(5) }, answers = {}, host = installFakeBridge() } = {}) {
  const api = answerRequests({ [linkUrl(5)]: LINK, [SAVE_URL]: { ok: true }, ...answers });
  const opened = Date.now();
  const view = renderWithStore(<ExternalPlayerPage />, { common });
  const frame = () => view.container.querySelector('iframe.iframe_player');
  return {
    ...view,
    api,
    host,
    frame,
    overlay: () => view.container.querySelector('.iframe_player_overlay'),
    post: (data, source = frame().contentWindow) => act(() => window.dispatchEvent(new MessageEvent('message', { data, source, origin: 'http://127.0.0.1:47380' }))),
    saves: () => api.requests.filter((r) => r.url === SAVE_URL).map((r) => JSON.stringify(r.body)),
    until: (ms) => act(() => vi.advanceTimersByTimeAsync(opened + ms - Date.now())),
  };
}

const saved = (members) => JSON.stringify(members);

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: false });
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('ExternalPlayerPage frame', () => {
  it('asks for the embed link of the current title and shows it in a frame below the title bar, full screen allowed', async () => {
    const page = await openPage();
    await vi.waitFor(() => expect(page.frame()).not.toBeNull());

    expect(page.api.paths()).toEqual([linkUrl(5)]);
    expect(page.frame().getAttribute('src')).toBe(LINK);
    expect(page.frame().hasAttribute('allowfullscreen')).toBe(true);
    // Its scripts run in its own origin; it may not navigate the window, open windows or save files.
    expect(page.frame().getAttribute('sandbox').split(' ').sort()).toEqual(['allow-same-origin', 'allow-scripts']);
    for (const layer of [page.frame(), page.overlay()]) {
      expect(layer.style.top).toBe('28px');
      expect(layer.style.height).toBe('calc(100vh - 28px)');
    }
  });

  it('in full screen both layers fill the window from the top', async () => {
    const page = await openPage({ common: { currentAnime: titleRecord(5), fullscreen: true } });
    await vi.waitFor(() => expect(page.frame()).not.toBeNull());
    for (const layer of [page.frame(), page.overlay()]) {
      expect(layer.style.top).toBe('0px');
      expect(layer.style.height).toBe('100vh');
    }
  });

  it.each([
    ['a refusal', withStatus(404)],
    ['a network failure', new Error('offline')],
    ['a link that is no web address', 'javascript:parent.alert(1)'],
  ])('after %s there is no frame; the failure goes to the console', async (_, answer) => {
    const page = await openPage({ answers: { [linkUrl(5)]: answer } });
    await vi.waitFor(() => expect(console.error).toHaveBeenCalled());
    expect(page.frame()).toBeNull();
    expect(page.overlay()).not.toBeNull();
  });

  it('a new title asks for its own link; the old frame goes while it loads', async () => {
    const later = deferred();
    const page = await openPage({ answers: { [linkUrl(8)]: later.promise } });
    await vi.waitFor(() => expect(page.frame()).not.toBeNull());

    act(() => page.store.dispatch(setCurrentAnime(titleRecord(8))));
    expect(page.frame()).toBeNull();
    await act(async () => later.resolve('https://player.example/8'));
    expect(page.frame().getAttribute('src')).toBe('https://player.example/8');
    expect(page.api.paths()).toEqual([linkUrl(5), linkUrl(8)]);
  });

  it('a click on the corner area enters full screen through the host', async () => {
    const host = installFakeBridge();
    const page = await openPage({ host });
    fireEvent.click(page.container.querySelector('.iframe_player_overlay_fullscreen'));
    await vi.waitFor(() => expect(page.state().fullscreen).toBe(true));
    expect(host.sent.map((c) => [c.cmd, c.args.value])).toEqual([
      ['plugin:window|unmaximize', undefined],
      ['plugin:window|set_fullscreen', true],
    ]);
  });
});

describe('ExternalPlayerPage messages and progress', () => {
  it('saves every 14.1 s what the frame posted: the three keys, times rounded; other keys change nothing', async () => {
    const page = await openPage();
    await vi.waitFor(() => expect(page.frame()).not.toBeNull());

    page.post(time(65.4));
    page.post(duration('1420.6'));
    page.post(episode(3, 'AniDUB'));
    page.post({ key: 'kodik_player_pause', value: { episode: 9, translation: { title: 'X' } } });
    page.post({ key: 'kodik_player_seek', value: 5 });

    await page.until(PERIOD - 1);
    expect(page.saves()).toEqual([]);
    await page.until(PERIOD);
    const first = saved({ anime_id: 5, number: 3, translation: 'AniDUB', time: 65, duration: 1421 });
    expect(page.saves()).toEqual([first]);

    page.post(time('70.5'));
    page.post(episode('4', 'Studio Band'));
    await page.until(2 * PERIOD);
    expect(page.saves()).toEqual([first, saved({ anime_id: 5, number: 4, translation: 'Studio Band', time: 71, duration: 1421 })]);
  });

  it('before the player has posted a time nothing is saved; then episode 1 and "Русский" until it names its own', async () => {
    const page = await openPage();
    await vi.waitFor(() => expect(page.frame()).not.toBeNull());

    page.post(duration(1420));
    await page.until(2 * PERIOD);
    expect(page.saves()).toEqual([]);

    page.post(time(12));
    await page.until(3 * PERIOD);
    expect(page.saves()).toEqual([saved({ anime_id: 5, number: 1, translation: 'Русский', time: 12, duration: 1420 })]);
  });

  it('a message of the same form from any window but the frame changes nothing', async () => {
    const page = await openPage();
    await vi.waitFor(() => expect(page.frame()).not.toBeNull());
    const other = document.createElement('iframe');
    document.body.append(other);

    page.post(time(30));
    for (const source of [window, other.contentWindow, null]) {
      page.post(time(999), source);
      page.post(duration(9999), source);
      page.post(episode(99, 'Чужое окно'), source);
    }
    await page.until(PERIOD);
    expect(page.saves()).toEqual([saved({ anime_id: 5, number: 1, translation: 'Русский', time: 30, duration: 0 })]);
    other.remove();
  });

  it.each([
    ['a time that is no number', time('soon')],
    ['an episode without a translation title', { key: 'kodik_player_current_episode', value: { episode: 4 } }],
    ['an episode that is no number', episode('four', 'AniDUB')],
    ['no object at all', 'kodik_player_time_update'],
    ['no value', { key: 'kodik_player_current_episode' }],
  ])('%s from the frame changes nothing', async (_, data) => {
    const page = await openPage();
    await vi.waitFor(() => expect(page.frame()).not.toBeNull());
    page.post(time(40));
    page.post(data);
    await page.until(PERIOD);
    expect(page.saves()).toEqual([saved({ anime_id: 5, number: 1, translation: 'Русский', time: 40, duration: 0 })]);
  });

  it('a new title starts the period and the page state again', async () => {
    const page = await openPage({ answers: { [linkUrl(8)]: 'http://127.0.0.1:47380/outside-player/embed/8' } });
    await vi.waitFor(() => expect(page.frame()).not.toBeNull());
    page.post(time(500));
    page.post(episode(7, 'AniDUB'));

    await page.until(10_000);
    act(() => page.store.dispatch(setCurrentAnime(titleRecord(8))));
    await vi.waitFor(() => expect(page.frame()?.getAttribute('src')).toMatch(/embed\/8$/));
    await page.until(10_000 + PERIOD);
    expect(page.saves()).toEqual([]);

    page.post(time(20));
    await page.until(10_000 + 2 * PERIOD);
    expect(page.saves()).toEqual([saved({ anime_id: 8, number: 1, translation: 'Русский', time: 20, duration: 0 })]);
  });

  it('a failed save is ignored and the next tick tries again; leaving the page stops the saves and the listener', async () => {
    const removed = vi.spyOn(window, 'removeEventListener');
    const page = await openPage({ answers: { [SAVE_URL]: withStatus(500) } });
    await vi.waitFor(() => expect(page.frame()).not.toBeNull());
    page.post(time(10));
    await page.until(2 * PERIOD);
    expect(page.saves()).toHaveLength(2);

    page.unmount();
    expect(removed.mock.calls.filter(([type]) => type === 'message').length).toBeGreaterThan(0);
    await page.until(5 * PERIOD);
    expect(page.saves()).toHaveLength(2);
  });

  it('without a current title nothing is asked for and nothing is drawn in the frame', async () => {
    const page = await openPage({ common: { currentAnime: undefined } });
    await page.until(PERIOD);
    expect(page.api.paths()).toEqual([]);
    expect(page.frame()).toBeNull();
  });
});
