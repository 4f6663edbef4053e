import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setCurrentEpisode, setCurrentTranslation } from '../../store/commonSlice.js';
import { deferred } from '../../test/deferred.js';
import { FakeHls, stubMediaElement } from '../../test/fakeHls.js';
import { ANIDUB, STUDIO, TITLE_ID, episodes, upload, uploadsUrl } from '../../test/playerFixtures.js';
import { engineUrls, openPlayer, report } from '../../test/renderPlayer.jsx';

vi.mock('hls.js', async () => ({ default: (await import('../../test/fakeHls.js')).FakeHls }));

const list = episodes();
const SKIPS_URL = `skips/find/${TITLE_ID}/1`;
const OPENING = { id: 31, from: 85, to: 175, translation: 'AniDUB', moderated: true, momentType: 'opening' };
const ENDING = { id: 32, from: 1300, to: 1390, translation: 'AniDUB', moderated: false, momentType: 'ending' };
const STUDIO_OPENING = { id: 33, from: 60, to: 150, translation: 'Светлая гавань', moderated: true, momentType: 'opening' };
const DURATION = 1420;

/** Episode 1 in AniDUB at 1420 s of duration, paused at `time`, with the intervals answered. */
async function playerAt(time, skips = [OPENING, ENDING, STUDIO_OPENING]) {
  const view = openPlayer({
    common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
    answers: {
      [uploadsUrl(TITLE_ID, 1, 'AniDUB')]: [upload(1080, 'e1')],
      [uploadsUrl(TITLE_ID, 1, 'Светлая гавань')]: [upload(1080, 'e1-studio')],
      [SKIPS_URL]: skips,
    },
  });
  await waitFor(() => expect(engineUrls()).toHaveLength(1));
  await waitFor(() => expect(view.api.paths()).toContain(SKIPS_URL));
  await act(async () => {});
  report(view.video, { currentTime: time, duration: DURATION, paused: true });
  return view;
}
const highlights = (container) =>
  [...container.querySelectorAll('.ui_timeline .ui_timeline_highlight')].map(({ style }) => [style.left, style.width]);
const at = (seconds) => `${(seconds / DURATION) * 100}%`;
const module = (container) => container.querySelector('.skips_module');

/** The text above the timeline with the pointer over `seconds` (a 400 px wide timeline). */
function hoverText(container, seconds) {
  const bar = container.querySelector('.ui_timeline');
  vi.spyOn(bar, 'getBoundingClientRect').mockReturnValue({ left: 0, width: 400, top: 0, height: 4, right: 400, bottom: 4, x: 0, y: 0 });
  fireEvent.mouseEnter(bar);
  fireEvent.mouseMove(bar, { clientX: (seconds / DURATION) * 400 });
  return container.querySelector('.cursor_time').textContent;
}

beforeEach(() => {
  FakeHls.reset();
  localStorage.clear();
  stubMediaElement();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('PlayerPage skips', () => {
  it('marks the translation\'s moderated intervals on the timeline and names them in the hover text', async () => {
    const { container, api } = await playerAt(10);
    expect(api.paths()).toContain(SKIPS_URL);
    expect(highlights(container)).toEqual([[at(85), at(90)]]);
    expect(hoverText(container, 100)).toBe('01:40 (opening)');
    expect(hoverText(container, 84)).toBe('01:24');
    expect(hoverText(container, 1310)).toBe('21:50');
  });

  it('a change of translation brings that translation\'s intervals', async () => {
    localStorage.setItem('skips_category', 'all');
    const { container, store, api, video } = await playerAt(10);
    expect(highlights(container)).toEqual([
      [at(85), at(90)],
      [at(1300), at(90)],
    ]);
    act(() => {
      store.dispatch(setCurrentTranslation(STUDIO));
    });
    await waitFor(() => expect(engineUrls()).toHaveLength(2));
    report(video, { currentTime: 10, duration: DURATION, paused: true });
    await waitFor(() => expect(highlights(container)).toEqual([[at(60), at(90)]]));
    expect(api.paths().filter((path) => path === SKIPS_URL)).toHaveLength(2);
  });

  it('a change of episode takes the previous intervals off at once: none drawn or offered while the new ones are on their way', async () => {
    const held = deferred();
    const view = openPlayer({
      common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
      answers: {
        [uploadsUrl(TITLE_ID, 1, 'AniDUB')]: [upload(1080, 'e1')],
        [uploadsUrl(TITLE_ID, 2, 'AniDUB')]: [upload(1080, 'e2')],
        [SKIPS_URL]: [OPENING],
        [`skips/find/${TITLE_ID}/2`]: held.promise,
      },
    });
    const { container, store, video } = view;
    await waitFor(() => expect(engineUrls()).toHaveLength(1));
    report(video, { currentTime: 50, duration: DURATION, paused: false });
    await waitFor(() => expect(highlights(container)).toEqual([[at(85), at(90)]]));

    act(() => {
      store.dispatch(setCurrentEpisode(list[1]));
    });
    expect(highlights(container)).toEqual([]);
    // Episode 2's own stream plays past where episode 1's opening was: nothing is offered.
    await waitFor(() => expect(engineUrls()).toHaveLength(2));
    report(video, { currentTime: 84, duration: DURATION, paused: false });
    expect(highlights(container)).toEqual([]);
    expect(module(container).style.display).toBe('none');

    await act(async () => held.resolve([{ ...OPENING, id: 41, from: 300, to: 390 }]));
    await waitFor(() => expect(highlights(container)).toEqual([[at(300), at(90)]]));
  });

  it('offers the interval the position comes near, between the spinner and the alert line, and skips it', async () => {
    const { container, video } = await playerAt(50);
    const spinner = container.querySelector('.video_container_loader_space');
    expect(spinner.nextElementSibling).toBe(module(container));
    expect(module(container).nextElementSibling).toHaveClass('player_alert');
    expect(module(container).style.display).toBe('none');

    report(video, { currentTime: 83.5, duration: DURATION, paused: true });
    expect(module(container).style.display).toBe('flex');
    expect(module(container).style.bottom).toBe('160px');
    fireEvent.click(screen.getByText('Пропустить'));
    expect(video.currentTime).toBe(175);
    expect(localStorage.getItem('skip_module_last_actions')).toBe('skip');
  });

  it('with "skips_category" "none" nothing is marked or offered', async () => {
    localStorage.setItem('skips_category', 'none');
    const { container, video } = await playerAt(100);
    report(video, { currentTime: 101, duration: DURATION, paused: true });
    expect(highlights(container)).toEqual([]);
    expect(module(container).style.display).toBe('none');
  });

  it('without a duration no highlight is drawn', async () => {
    const { container, video } = await playerAt(10);
    report(video, { currentTime: 10, duration: 0, paused: true });
    expect(highlights(container)).toEqual([]);
  });
});

describe('PlayerPage manual skip button', () => {
  it.each([
    ['without a setting it jumps 80 s', null, '+80 (сек)', 181],
    ['it jumps the set seconds', '45', '+45 (сек)', 146],
    ['a setting out of bounds gives 80', '400', '+80 (сек)', 181],
  ])('%s', async (_, setting, text, target) => {
    if (setting !== null) localStorage.setItem('skipTime', setting);
    const { video } = await playerAt(100, []);
    // Read once, when the page opened: a later setting waits for the next visit.
    localStorage.setItem('skipTime', '200');
    report(video, { currentTime: 101, duration: DURATION, paused: true });
    fireEvent.click(screen.getByText(text));
    expect(screen.getByText('fast_forward')).toBeInTheDocument();
    expect(video.currentTime).toBe(target);
  });
});
