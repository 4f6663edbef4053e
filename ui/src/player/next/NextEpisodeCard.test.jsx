import { act, fireEvent, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHls, stubMediaElement } from '../../test/fakeHls.js';
import { ANIDUB, TITLE_ID, episodes, upload, uploadsUrl } from '../../test/playerFixtures.js';
import { engineUrls, openPlayer, pickQuality, report } from '../../test/renderPlayer.jsx';

vi.mock('hls.js', async () => ({ default: (await import('../../test/fakeHls.js')).FakeHls }));

const SAVE_URL = 'episodes/saves/save';
const list = episodes(); // episode 2 has AniDUB, episode 3 has not
const streamsOf = (number) => [upload(1080, `e${number}`), upload(720, `e${number}`)];

/**
 * The player on `number` in AniDUB, its stream on the element at 1400 of 1420 s, playing;
 * `autoplay` is the stored value of the setting (absent when null).
 */
async function playerOn(number, { autoplay = 'true' } = {}) {
  if (autoplay !== null) localStorage.setItem('player_autoplay_next', autoplay);
  const view = openPlayer({
    common: { currentEpisodes: list, currentEpisode: list[number - 1], currentTranslation: ANIDUB },
    answers: {
      [uploadsUrl(TITLE_ID, number, 'AniDUB')]: streamsOf(number),
      [uploadsUrl(TITLE_ID, number + 1, 'AniDUB')]: streamsOf(number + 1),
      [SAVE_URL]: {},
    },
  });
  await vi.waitFor(() => expect(engineUrls()).toHaveLength(1));
  report(view.video, { currentTime: 1400, duration: 1420, paused: false });
  return {
    ...view,
    /** The element plays to its end. */
    end() {
      report(view.video, { currentTime: 1420, duration: 1420, paused: true });
      act(() => {
        fireEvent(view.video, new Event('ended'));
      });
    },
    card: () => view.container.querySelector('.next_episode_card'),
    episodeNumber: () => view.state().currentEpisode.number,
    saves: () => view.api.requests.filter((r) => r.url === SAVE_URL).map((r) => r.body),
  };
}
const wait = (ms) => act(() => vi.advanceTimersByTimeAsync(ms));

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  FakeHls.reset();
  localStorage.clear();
  stubMediaElement();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
});

describe('NextEpisodeCard', () => {
  it('at the end it saves the episode as finished, counts down from 10 and plays the next in the quality picked last', async () => {
    const player = await playerOn(1);
    pickQuality(player.container, 1);
    await vi.waitFor(() => expect(engineUrls()).toEqual([upload(1080, 'e1').src, upload(720, 'e1').src]));
    report(player.video, { currentTime: 1400, duration: 1420, paused: false });

    player.end();
    expect(player.card()).toHaveTextContent('Следующая серия через 10');
    expect(screen.getByRole('dialog', { name: 'Следующая серия через 10' })).toBe(player.card());
    await vi.waitFor(() => expect(player.saves()).toEqual([{ anime_id: TITLE_ID, number: 1, translation: 'AniDUB', time: 1420, duration: 1420 }]));
    expect(screen.getByRole('button', { name: 'Смотреть сейчас' })).toHaveFocus();

    await wait(9000);
    expect(player.card()).toHaveTextContent('Следующая серия через 1');
    expect(player.episodeNumber()).toBe(1);

    await wait(1000);
    expect(player.episodeNumber()).toBe(2);
    expect(player.card()).toBeNull();
    await vi.waitFor(() => expect(engineUrls().at(-1)).toBe(upload(720, 'e2').src));
    // The finished episode was saved before the next one's sources were asked for.
    const urls = player.api.requests.map((r) => r.url);
    expect(urls.indexOf(SAVE_URL)).toBeLessThan(urls.indexOf(uploadsUrl(TITLE_ID, 2, 'AniDUB')));
  });

  it('the keyboard reaches both buttons; "Смотреть сейчас" goes at once', async () => {
    const player = await playerOn(1);
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    player.end();
    await user.tab();
    expect(screen.getByRole('button', { name: 'Отмена' })).toHaveFocus();
    await user.tab({ shift: true });
    await user.keyboard('{Enter}');
    expect(player.episodeNumber()).toBe(2);
    expect(player.card()).toBeNull();
  });

  it.each([
    ['"Отмена"', () => fireEvent.click(screen.getByRole('button', { name: 'Отмена' }))],
    ['seeking back', (player) => fireEvent(player.video, new Event('seeking'))],
    ['playing again', (player) => fireEvent(player.video, new Event('play'))],
  ])('%s ends the countdown and stays on the finished episode', async (_, stop) => {
    const player = await playerOn(1);
    player.end();
    act(() => stop(player));
    expect(player.card()).toBeNull();
    await wait(15000);
    expect(player.episodeNumber()).toBe(1);
    expect(engineUrls()).toEqual([upload(1080, 'e1').src]);
  });

  it.each([
    ['the setting was never turned on', 1, null],
    ['the setting is off', 1, ''],
    ['there is no next episode in this translation', 2, 'true'],
  ])('the end does nothing when %s', async (_, number, autoplay) => {
    const player = await playerOn(number, { autoplay });
    player.end();
    expect(player.card()).toBeNull();
    // Past the 10 s of a countdown, short of the first 14.1 s progress report.
    await wait(11000);
    expect(player.episodeNumber()).toBe(number);
    expect(player.saves()).toEqual([]);
  });
});
