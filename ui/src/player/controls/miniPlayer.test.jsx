import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHls, stubMediaElement } from '../../test/fakeHls.js';
import { ANIDUB, TITLE_ID, episodes, upload, uploadsUrl } from '../../test/playerFixtures.js';
import { engineUrls, openPlayer, report } from '../../test/renderPlayer.jsx';

vi.mock('hls.js', async () => ({ default: (await import('../../test/fakeHls.js')).FakeHls }));

const EVENT = 'window://mini-player';
const list = episodes(); // episode 2 has AniDUB, episode 3 has not

/** The player on episode `number` in AniDUB, playing at 300 of 1420 s; `common` adds to the store. */
async function playerOn(number = 1, common = {}) {
  const view = openPlayer({
    common: { currentEpisodes: list, currentEpisode: list[number - 1], currentTranslation: ANIDUB, ...common },
    answers: { [uploadsUrl(TITLE_ID, number, 'AniDUB')]: [upload(1080, `e${number}`)] },
  });
  await waitFor(() => expect(engineUrls()).toHaveLength(1));
  report(view.video, { currentTime: 300, duration: 1420, paused: false });
  media.pause.mockClear(); // the engine's own, when the page mounted
  return {
    ...view,
    /** The window commands sent, as [command, value or on]. */
    windowCalls: () =>
      view.host.sent.filter((c) => c.cmd.startsWith('plugin:window|')).map((c) => [c.cmd.slice('plugin:window|'.length), c.args.on ?? c.args.value]),
    overlay: () => view.container.querySelector('.mini_player_overlay'),
    isMini: () => view.container.querySelector('.video_container').classList.contains('mini_player'),
    /** The host tells the page of a change it made itself (latest listener: a strict render mounts twice). */
    async hostSays(on) {
      const listener = () => view.host.sent.filter((c) => c.cmd === 'plugin:event|listen' && c.args.event === EVENT).at(-1);
      await waitFor(() => expect(listener()).toBeDefined());
      act(() => view.host.callBack(listener().args.handler, { event: EVENT, id: 1, payload: on }));
    },
  };
}

const pressPictureInPicture = () => fireEvent.click(screen.getByRole('button', { name: 'Картинка в картинке' }));

let media;
beforeEach(() => {
  FakeHls.reset();
  localStorage.clear();
  media = stubMediaElement();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('the mini player where the engine has no picture-in-picture', () => {
  it('the button turns it on: the same element and stream under a bar of its own; "Развернуть" and the button again turn it off', async () => {
    const player = await playerOn();
    const video = player.video;
    pressPictureInPicture();
    await waitFor(() => expect(player.isMini()).toBe(true));
    expect(player.windowCalls()).toEqual([['set_mini_player', true]]);
    expect(player.overlay()).toHaveAttribute('data-drag-region');
    expect(screen.getByRole('button', { name: /Развернуть/ })).toBeInTheDocument();
    expect(player.overlay().textContent).toContain('05:00');
    expect(player.container.querySelector('video')).toBe(video);

    fireEvent.click(screen.getByRole('button', { name: /Развернуть/ }));
    await waitFor(() => expect(player.isMini()).toBe(false));
    expect(player.overlay()).toBeNull();

    pressPictureInPicture();
    await waitFor(() => expect(player.isMini()).toBe(true));
    pressPictureInPicture();
    await waitFor(() => expect(player.isMini()).toBe(false));
    expect(player.windowCalls()).toEqual([
      ['set_mini_player', true],
      ['set_mini_player', false],
      ['set_mini_player', true],
      ['set_mini_player', false],
    ]);
    expect(engineUrls()).toHaveLength(1); // nothing was loaded again
    expect(media.pause).not.toHaveBeenCalled();
  });

  it('close leaves it and pauses; play and pause in the bar work the element', async () => {
    const player = await playerOn();
    pressPictureInPicture();
    await waitFor(() => expect(player.isMini()).toBe(true));
    fireEvent.click(within(player.overlay()).getByRole('button', { name: 'Пауза' }));
    expect(media.pause).toHaveBeenCalledTimes(1);
    report(player.video, { currentTime: 301, duration: 1420, paused: true });
    media.play.mockClear();
    fireEvent.click(within(player.overlay()).getByRole('button', { name: 'Смотреть' }));
    expect(media.play).toHaveBeenCalledTimes(1);

    fireEvent.click(screen.getByRole('button', { name: 'Закрыть мини-плеер' }));
    await waitFor(() => expect(player.isMini()).toBe(false));
    expect(media.pause).toHaveBeenCalledTimes(2);
    expect(player.windowCalls().at(-1)).toEqual(['set_mini_player', false]);
  });

  it('follows the host when it leaves the mini player by itself (full screen, maximising, Raise)', async () => {
    const player = await playerOn();
    await player.hostSays(true);
    expect(player.isMini()).toBe(true);
    await player.hostSays(false);
    expect(player.isMini()).toBe(false);
    expect(player.windowCalls()).toEqual([]);
  });

  it('from full screen, full screen is left first', async () => {
    const player = await playerOn(1, { fullscreen: true });
    pressPictureInPicture();
    await waitFor(() => expect(player.isMini()).toBe(true));
    expect(player.windowCalls()).toEqual([
      ['set_fullscreen', false],
      ['set_mini_player', true],
    ]);
    expect(player.state().fullscreen).toBe(false);
  });

  it.each([
    ['no next episode', 2, 'true', true],
    ['a next episode, autoplay off', 1, null, true],
    ['a next episode, autoplay on', 1, 'true', false],
  ])('an episode that ends with %s leaves it: %s', async (_, number, autoplay, leaves) => {
    if (autoplay !== null) localStorage.setItem('player_autoplay_next', autoplay);
    const player = await playerOn(number);
    pressPictureInPicture();
    await waitFor(() => expect(player.isMini()).toBe(true));
    report(player.video, { currentTime: 1420, duration: 1420, paused: true });
    act(() => {
      fireEvent(player.video, new Event('ended'));
    });
    if (leaves) {
      await waitFor(() => expect(player.isMini()).toBe(false));
      expect(player.windowCalls().at(-1)).toEqual(['set_mini_player', false]);
    } else {
      await act(async () => {});
      expect(player.isMini()).toBe(true);
      expect(player.windowCalls()).toEqual([['set_mini_player', true]]);
    }
  });

  it('leaving the page leaves it; a page left without it asks nothing', async () => {
    const mini = await playerOn();
    pressPictureInPicture();
    await waitFor(() => expect(mini.isMini()).toBe(true));
    mini.unmount();
    expect(mini.windowCalls()).toEqual([
      ['set_mini_player', true],
      ['set_mini_player', false],
    ]);

    const full = await playerOn();
    full.unmount();
    expect(full.windowCalls()).toEqual([]);
  });
});
