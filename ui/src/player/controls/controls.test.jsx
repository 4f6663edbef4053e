import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { WEBSITE_URL } from '../../config.js';
import { installFakeBridge } from '../../test/fakeBridge.js';
import { ANIDUB, STUDIO, episode, title } from '../../test/playerFixtures.js';
import { renderWithStore } from '../../test/renderWithStore.jsx';
import { toggleFullScreen } from './fullScreen.js';
import { NextEpisodeControl } from './NextEpisodeControl.jsx';
import { pictureInPictureOffered, togglePictureInPicture } from './pictureInPicture.js';
import { centreButtonsShown, PlayArea } from './PlayArea.jsx';
import { TimeDisplay } from './TimeDisplay.jsx';

/** Gives the document (or navigator) a member for one test, as an engine that has it would. */
function provide(target, name, value) {
  Object.defineProperty(target, name, { value, configurable: true, writable: true });
  return value;
}
const withdrawn = [];
afterEach(() => {
  for (const [target, name] of withdrawn.splice(0)) delete target[name];
});
const lend = (target, name, value) => {
  withdrawn.push([target, name]);
  return provide(target, name, value);
};

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('TimeDisplay', () => {
  it.each([
    ['the duration is 0', { position: 12, duration: 0 }],
    ['the duration is not a number', { position: 12, duration: Number.NaN }],
    ['the position is 0', { position: 0, duration: 1420 }],
    ['the position is not a number', { position: Number.NaN, duration: 1420 }],
    ['the element is buffering', { position: 12, duration: 1420, buffering: true }],
  ])('reads "загрузка..." while %s', (_, props) => {
    const { container } = render(<TimeDisplay buffering={false} {...props} />);
    expect(container.querySelector('.time_time')).toHaveTextContent(/^загрузка\.\.\.$/);
  });

  it('shows the position and the duration in whole seconds', () => {
    const { container } = render(<TimeDisplay position={65.4} duration={3725.6} buffering={false} />);
    expect([...container.querySelector('.time_time').children].map((part) => part.textContent)).toEqual(['01:05', '/', '01:02:06']);
  });

  it('a click copies the moment, the title, the episode and the website, in four lines', async () => {
    const clipboard = lend(navigator, 'clipboard', { writeText: vi.fn(async () => {}) });
    const { container } = render(<TimeDisplay position={65.4} duration={1420} buffering={false} anime={title()} episode={episode(7, [])} />);
    fireEvent.click(container.querySelector('.time_time'));
    expect(clipboard.writeText.mock.calls).toEqual([
      [`Момент: 01:05 / 23:40\nАниме: Пятый тайтл\nЭпизод: 7\nСмотри на ${new URL(WEBSITE_URL).hostname}`],
    ]);
  });

  it.each([
    ['a refused write', () => lend(navigator, 'clipboard', { writeText: vi.fn(() => Promise.reject(new Error('denied'))) })],
    ['no clipboard at all', () => {}],
  ])('ignores %s', async (_, setUp) => {
    setUp();
    const { container } = render(<TimeDisplay position={5} duration={10} buffering={false} />);
    expect(() => fireEvent.click(container.querySelector('.time_time'))).not.toThrow();
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
});

describe('PlayArea', () => {
  const icons = (container) => [...container.querySelectorAll('.f_ui_btn_big')].map((b) => b.textContent);

  it.each([
    ['paused', { paused: true }, ['replay_10', 'play_arrow', 'forward_10']],
    ['playing', { paused: false }, ['replay_10', 'pause', 'forward_10']],
    ['at position 0', { position: 0 }, []],
    ['with duration 0', { duration: 0 }, []],
    ['buffering', { buffering: true }, []],
  ])('centre buttons %s: %j', (_, props, shown) => {
    const { paused = true, ...state } = props;
    const showButtons = centreButtonsShown({ position: 50, duration: 1420, buffering: false, ...state });
    const { container } = render(<PlayArea showButtons={showButtons} paused={paused} togglePlay={() => {}} seekBy={() => {}} />);
    expect(icons(container)).toEqual(shown);
  });

  it('the picture and the middle button play or pause; the side buttons seek 10 s back and forth', () => {
    const togglePlay = vi.fn();
    const seekBy = vi.fn();
    const { container } = render(<PlayArea showButtons paused togglePlay={togglePlay} seekBy={seekBy} />);
    fireEvent.click(container.querySelector('.video_container_play_space3'));
    fireEvent.click(screen.getByText('play_arrow'));
    fireEvent.click(screen.getByText('replay_10'));
    fireEvent.click(screen.getByText('forward_10'));
    expect(togglePlay).toHaveBeenCalledTimes(2);
    expect(seekBy.mock.calls).toEqual([[-10], [10]]);
  });
});

describe('NextEpisodeControl', () => {
  const list = [episode(1, [ANIDUB, STUDIO]), episode(2, [ANIDUB]), episode(3, [STUDIO]), episode(4, [ANIDUB])];

  it.each([
    ['episode 1 in AniDUB: episode 2 comes next', 0, ANIDUB, 'skip_next2 серия'],
    ['episode 2 in AniDUB: episode 3 exists only in another translation', 1, ANIDUB, 'Эта серия - последняя'],
    ['episode 1 in the studio: episode 2 lacks it', 0, STUDIO, 'Эта серия - последняя'],
    ['the last episode', 3, ANIDUB, 'Эта серия - последняя'],
  ])('%s', (_, current, translation, text) => {
    const { container, actions } = renderWithStore(<NextEpisodeControl />, {
      common: { currentAnime: title(), currentEpisodes: list, currentEpisode: list[current], currentTranslation: translation },
    });
    const control = container.querySelector('.bottom_row_episodes.bottom_row_part.no350 > .bottom_row_episodes_icon');
    expect(control).toHaveTextContent(text);
    fireEvent.click(control);
    if (text === 'Эта серия - последняя') expect(actions).toEqual([]);
  });

  it('a click makes the next episode current and keeps the translation', () => {
    const { container, state } = renderWithStore(<NextEpisodeControl />, {
      common: { currentAnime: title(), currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
    });
    fireEvent.click(container.querySelector('.bottom_row_episodes'));
    expect(state().currentEpisode).toBe(list[1]);
    expect(state().currentTranslation).toBe(ANIDUB);
  });
});

describe('toggleFullScreen', () => {
  const windowCommands = (host) => host.sent.map(({ cmd, args }) => [cmd.replace('plugin:window|', ''), args.value]);

  // refusals: command -> error text; answers: command -> what the window says.
  it.each([
    ['enters full screen after leaving the maximised state', false, {}, {}, [['unmaximize', undefined], ['set_fullscreen', true]], true],
    ['leaves full screen', true, {}, {}, [['set_fullscreen', false]], false],
    ['stops when the window will not leave the maximised state', false, { unmaximize: 'denied' }, {}, [['unmaximize', undefined]], false],
    [
      'keeps the flag off when the window refuses full screen and says it is not in it',
      false,
      { set_fullscreen: 'denied' },
      { is_fullscreen: false },
      [['unmaximize', undefined], ['set_fullscreen', true], ['is_fullscreen', undefined]],
      false,
    ],
    [
      'shows the title bar again when leaving fails and the window is out of full screen after all',
      true,
      { set_fullscreen: 'denied' },
      { is_fullscreen: false },
      [['set_fullscreen', false], ['is_fullscreen', undefined]],
      false,
    ],
    ['keeps full screen when leaving fails and the window says it is still in it', true, { set_fullscreen: 'denied' }, { is_fullscreen: true }, [['set_fullscreen', false], ['is_fullscreen', undefined]], true],
    [
      'shows the title bar when leaving fails and the window cannot say',
      true,
      { set_fullscreen: 'denied', is_fullscreen: 'unknown window' },
      {},
      [['set_fullscreen', false], ['is_fullscreen', undefined]],
      false,
    ],
  ])('%s', async (_, fullscreen, refusals, answers, sent, after) => {
    const host = installFakeBridge({
      answer: (cmd) => {
        const command = cmd.replace('plugin:window|', '');
        if (refusals[command]) throw refusals[command];
        return answers[command] ?? null;
      },
    });
    const { store } = renderWithStore(<div />, { common: { fullscreen } });
    await toggleFullScreen(fullscreen, store.dispatch);
    expect(windowCommands(host)).toEqual(sent);
    expect(host.sent.every((c) => c.args.label === 'main')).toBe(true);
    expect(store.getState().common.common.fullscreen).toBe(after);
    expect(console.error).toHaveBeenCalledTimes(Object.keys(refusals).length);
  });
});

describe('picture-in-picture', () => {
  it('where the document has no picture-in-picture, the stand-in takes its place', async () => {
    const video = document.createElement('video');
    const standIn = vi.fn(async () => {});
    expect(pictureInPictureOffered()).toBe(false);
    await togglePictureInPicture(video, standIn);
    await togglePictureInPicture(null, standIn);
    expect(standIn).toHaveBeenCalledTimes(2);
    await expect(togglePictureInPicture(video)).resolves.toBeUndefined();
    expect(console.error).not.toHaveBeenCalled();
  });

  it('opens a window for the video where it is offered, and closes an open one', async () => {
    lend(document, 'pictureInPictureEnabled', true);
    const exit = lend(document, 'exitPictureInPicture', vi.fn(async () => {}));
    const video = document.createElement('video');
    video.requestPictureInPicture = vi.fn(async () => {});
    expect(pictureInPictureOffered()).toBe(true);

    const standIn = vi.fn();
    await togglePictureInPicture(video, standIn);
    expect(video.requestPictureInPicture).toHaveBeenCalledTimes(1);
    lend(document, 'pictureInPictureElement', video);
    await togglePictureInPicture(video, standIn);
    expect(exit).toHaveBeenCalledTimes(1);
    expect(video.requestPictureInPicture).toHaveBeenCalledTimes(1);
    expect(standIn).not.toHaveBeenCalled();
  });

  it('a refusal is logged, never thrown', async () => {
    lend(document, 'pictureInPictureEnabled', true);
    const video = document.createElement('video');
    video.requestPictureInPicture = vi.fn(() => Promise.reject(new Error('NotAllowedError')));
    await expect(togglePictureInPicture(video)).resolves.toBeUndefined();
    await waitFor(() => expect(console.error).toHaveBeenCalledWith('Picture-in-picture failed:', expect.any(Error)));
  });
});
