import { fireEvent, screen, waitFor, within } from '@testing-library/react';
import { useState } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../../test/deferred.js';
import { answerRequests } from '../../test/fakeApi.js';
import { installHostFiles } from '../../test/hostFiles.js';
import { currentOption, playerActions } from '../state/playerState.js';
import { ANIDUB, SUBS, TITLE_ID, episodes, playerWith, title } from '../../test/playerFixtures.js';
import { renderWithStore } from '../../test/renderWithStore.jsx';
import { SettingsMenu } from './SettingsMenu.jsx';

const AVAILABILITY = `kodik/velmora/list/${TITLE_ID}`;
const entry = (translation, episode, quality, animeId = TITLE_ID) => ({ translation, episode, anime_id: animeId, quality });
const option = (quality, src, tags = []) => ({ quality, src, srcName: 'velmora', tags });

/** The menu with the page's two pieces of state; the wrapper shows them for the test. */
function Menu({ initial, initialSpeed = 1 }) {
  const [panel, setPanel] = useState(initial);
  const [speed, setSpeed] = useState(initialSpeed);
  // The footer's controls: open a list when the menu is closed, close it otherwise.
  const toggle = (name) => setPanel((open) => (open ? '' : name));
  return (
    <>
      <button type="button" onClick={() => toggle('episodes')}>Сезоны и серии</button>
      <button type="button" onClick={() => toggle('translations')}>Озвучки</button>
      <div data-testid="page" data-panel={panel} data-speed={speed}>
        <SettingsMenu settingsMenuState={panel} setSettingsMenuState={setPanel} uiOpacity={0.4} speed={speed} setSpeed={setSpeed} />
      </div>
    </>
  );
}

const list = [episodes()[0], episodes()[1], episodes()[2]];
function open(initial, { common = {}, availability = [], initialSpeed, player = playerWith() } = {}) {
  installHostFiles();
  const api = answerRequests({ [AVAILABILITY]: availability });
  const view = renderWithStore(<Menu initial={initial} initialSpeed={initialSpeed} />, {
    common: { currentAnime: title(), currentEpisodes: list, currentEpisode: list[1], currentTranslation: ANIDUB, ...common },
    player,
  });
  const page = screen.getByTestId('page');
  return { ...view, api, page, panel: () => page.querySelector('.video_obj'), entries: () => [...page.querySelectorAll('.video_obj_content > .button')] };
}
const texts = (elements) => elements.map((el) => el.textContent);

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('SettingsMenu panels', () => {
  it('draws nothing while closed', () => {
    const { page } = open('');
    expect(page).toBeEmptyDOMElement();
  });

  it.each([
    ['menu', 'settings video_obj', 'video_obj_content menu', false],
    ['speed', 'settings video_obj speed', 'video_obj_content', true],
    ['quality', 'settings video_obj quality', 'video_obj_content', true],
    ['other', 'settings video_obj other', 'video_obj_content', true],
    ['test', 'settings video_obj', 'video_obj_content', true],
    ['episodes', 'settings video_obj episodes', 'video_obj_content', false],
    ['translations', 'settings video_obj translations', 'video_obj_content', false],
  ])('"%s": panel %j, content %j, back button %s', (name, panelClass, contentClass, back) => {
    const { page, panel } = open(name);
    expect(page.querySelector('.video_obj_close')).not.toBeNull();
    expect(panel()).toHaveClass(panelClass, { exact: true });
    expect(panel().style.opacity).toBe('0.4');
    expect(page.querySelector('.video_obj_content')).toHaveClass(contentClass, { exact: true });
    const backButton = page.querySelector('.title_button');
    if (back) {
      expect(backButton).toHaveClass('button title_button', { exact: true });
      expect(backButton).toHaveTextContent('arrow_backНазад');
    } else expect(backButton).toBeNull();
  });

  it('moves between the main menu and its panels, and the close layer closes any panel', () => {
    const { page, entries } = open('menu');
    expect(texts(entries())).toEqual(['slow_motion_videoСкорость воспроизведения', 'high_qualityКачество', 'more_horizОстальное']);

    fireEvent.click(screen.getByText('Скорость воспроизведения'));
    expect(page.dataset.panel).toBe('speed');
    fireEvent.click(screen.getByText('Назад'));
    fireEvent.click(screen.getByText('Качество'));
    expect(page.dataset.panel).toBe('quality');
    fireEvent.click(screen.getByText('Назад'));
    fireEvent.click(screen.getByText('Остальное'));
    expect(texts(entries())).toEqual(['deployed_code_accountИнформация для разработчиков']);
    fireEvent.click(screen.getByText('Информация для разработчиков'));
    expect(page.dataset.panel).toBe('test');
    expect(entries()).toEqual([]);
    expect(screen.getByText('Назад')).toBeInTheDocument();

    fireEvent.click(page.querySelector('.video_obj_close'));
    expect(page.dataset.panel).toBe('');
    expect(page).toBeEmptyDOMElement();
  });

  it('speed: six entries, the current one active; a choice sets it and closes the menu', () => {
    const { page, entries } = open('speed', { initialSpeed: 1.25 });
    expect(entries().map((e) => [e.textContent, e.className])).toEqual([
      ['0.25', 'button'],
      ['0.5', 'button'],
      ['1', 'button'],
      ['1.25', 'button active'],
      ['1.5', 'button'],
      ['2', 'button'],
    ]);
    fireEvent.click(screen.getByText('0.5'));
    expect(page.dataset.speed).toBe('0.5');
    expect(page.dataset.panel).toBe('');
  });
});

describe('SettingsMenu quality', () => {
  const twin = 'https://cdn.example/twin.m3u8';
  const qualities = [
    option(1080, twin, ['Загрузил: mira', 'Высокое', 'AniDUB']),
    option(1080, twin, []),
    option(720, 'https://cdn.example/720.m3u8', ['Хорошее', 'Источник: kodik']),
  ];

  it('lists the options in their order with their labels and tags; every option with the playing src is active', () => {
    const { entries } = open('quality', { player: playerWith({ list: qualities }) });
    expect(entries().map((e) => e.className)).toEqual(['qua_button button active', 'qua_button button active', 'qua_button button']);
    expect(entries().map((e) => [e.querySelector('p').textContent, texts([...e.querySelectorAll('.tags > p')])])).toEqual([
      ['1080p', ['Загрузил: mira', 'Высокое', 'AniDUB']],
      ['1080p', []],
      ['720p', ['Хорошее', 'Источник: kodik']],
    ]);
    expect(entries()[1].querySelector('.tags')).toBeNull();
  });

  it('a choice makes that option current and closes the menu', () => {
    const player = playerWith({ list: qualities });
    const { entries, page } = open('quality', { player });
    fireEvent.click(entries()[2]);
    expect(player.getState().choice.option).toBe(qualities[2]);
    expect(page.dataset.panel).toBe('');
  });

  it.each([
    ['the current option', 0],
    ['its twin (another option with the same src)', 1],
  ])('choosing %s only closes the menu: nothing new is chosen', (_, index) => {
    const player = playerWith({ list: qualities });
    const before = player.getState();
    const { entries, page } = open('quality', { player });
    fireEvent.click(entries()[index]);
    expect(player.getState()).toBe(before);
    expect(page.dataset.panel).toBe('');
  });

  it('while the list of the current episode is on its way it shows a loader, never the previous episode\'s options', () => {
    const player = playerWith({ list: qualities });
    player.dispatch(playerActions.keyChanged([TITLE_ID, 3, 'AniDUB']));
    const { page, entries } = open('quality', { player });
    expect(entries()).toEqual([]);
    expect(page.querySelector('.video_obj_content .loader')).not.toBeNull();
    expect(currentOption(player.getState())).toBeUndefined();
  });

  it('with nothing to play (no episode chosen) it shows neither options nor a loader', () => {
    const player = playerWith({ list: qualities });
    player.dispatch(playerActions.keyChanged(null));
    const { page, entries } = open('quality', { player });
    expect(entries()).toEqual([]);
    expect(page.querySelector('.video_obj_content .loader')).toBeNull();
  });
});

describe('SettingsMenu episode list', () => {
  const badgesOf = (row) => [...row.querySelectorAll('.episode_button_image_tags .episode_button_info_tag')].map((b) => [b.textContent, b.style.background]);

  it('shows each episode with its place, picture and info, "Выбрано" on the current one', async () => {
    const { entries } = open('episodes');
    expect(entries().map((e) => e.className)).toEqual(['button episode_button', 'button episode_button active', 'button episode_button']);
    const [first] = entries();
    expect(first.querySelector('.episode_button_pre')).toHaveTextContent('1');
    expect(first.querySelector('.episode_button_image img')).toHaveAttribute('src', list[0].picture);
    expect(first.querySelector('.episode_button_image img')).toHaveAttribute('alt', ''); // beside the episode's name: nothing more to name
    expect(texts([...first.querySelectorAll('.episode_button_info > p')])).toEqual(['1 эпизод', '1 сезон']);
    expect(entries().map((e) => e.querySelector('.episode_button_picked')?.textContent ?? null)).toEqual([null, 'Выбрано', null]);
  });

  it('badges come from the current translation and the exact episode and title; 4K first', async () => {
    const availability = [
      entry('AniDUB', 1, 1080),
      entry('AniDUB', 1, 2160),
      entry('Светлая гавань', 2, 2160), // another translation
      entry('AniDUB', 2, 720), // not a badge quality
      entry('AniDUB', 3, 2160, 6), // another title
      entry('AniDUB', '3', '1080'), // numbers given as texts
    ];
    const { entries } = open('episodes', { availability });
    await waitFor(() => expect(badgesOf(entries()[0])).toHaveLength(2));
    expect(entries().map(badgesOf)).toEqual([
      [['4K', 'rgb(232, 0, 49)'], ['1080p', 'rgb(5, 173, 97)']],
      [],
      [['1080p', 'rgb(5, 173, 97)']],
    ]);
  });

  it('a click makes the episode current at once, keeps the translation and the list open', () => {
    const { entries, state, page } = open('episodes');
    fireEvent.click(entries()[2]);
    expect(state().currentEpisode).toBe(list[2]);
    expect(state().currentTranslation).toBe(ANIDUB);
    expect(page.dataset.panel).toBe('episodes');
    expect(entries().map((e) => e.querySelector('.episode_button_picked')?.textContent ?? null)).toEqual([null, null, 'Выбрано']);
  });

  it('asks for the availability list each time a list opens; until it answers, and after a failure, no badges', async () => {
    installHostFiles();
    const first = deferred();
    let answer = first.promise;
    const api = answerRequests({
      get [AVAILABILITY]() {
        return answer;
      },
    });
    renderWithStore(<Menu initial="" />, {
      common: { currentAnime: title(), currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
    });
    const page = screen.getByTestId('page');
    const badges = () => page.querySelectorAll('.episode_button_info_tag');

    fireEvent.click(screen.getByText('Сезоны и серии'));
    expect(page.querySelectorAll('.episode_button')).toHaveLength(3);
    expect(badges()).toHaveLength(0);
    first.reject(new Error('offline'));
    await waitFor(() => expect(console.error).toHaveBeenCalledWith('Availability list failed to load:', expect.anything()));
    expect(badges()).toHaveLength(0);

    answer = [entry('AniDUB', 1, 2160)];
    fireEvent.click(screen.getByText('Сезоны и серии'));
    expect(page).toBeEmptyDOMElement();
    fireEvent.click(screen.getByText('Сезоны и серии'));
    await waitFor(() => expect(badges()).toHaveLength(1));
    fireEvent.click(page.querySelector('.video_obj_close'));
    fireEvent.click(screen.getByText('Озвучки'));
    await waitFor(() => expect(badges()).toHaveLength(1));

    expect(api.paths()).toEqual([AVAILABILITY, AVAILABILITY, AVAILABILITY]);
  });
});

describe('SettingsMenu translation list', () => {
  const badgesOf = (row) =>
    [...row.querySelectorAll('.episode_button_info_tags > .episode_button_info_tag')].map((b) => [b.textContent, b.style.background]);

  it('lists the current episode\'s translations in player order with their kind and "Выбрано"', () => {
    const { entries } = open('translations');
    // Episode 2 lists AniDUB, the studio, the subtitles: the preferred AniDUB stays first.
    expect(entries().map((e) => [e.className, e.querySelector('.episode_button_info_title').textContent, e.querySelector('.episode_button_info > p').textContent])).toEqual([
      ['button episode_button active', 'AniDUB', 'Озвучка'],
      ['button episode_button', 'Светлая гавань', 'Озвучка'],
      ['button episode_button', 'Субтитры', 'Субтитры'],
    ]);
    expect(entries().map((e) => e.querySelector('.episode_button_picked')?.textContent ?? null)).toEqual(['Выбрано', null, null]);
  });

  it('badges look at every episode of the title: 4K with PREMIUM from episode 12 while episode 2 is current', async () => {
    const availability = [entry('Светлая гавань', 12, 2160), entry('Субтитры', 4, 1080), entry('AniDUB', 2, 720)];
    const { entries } = open('translations', { availability });
    await waitFor(() => expect(badgesOf(entries()[1])).toHaveLength(1));
    expect(entries().map(badgesOf)).toEqual([[], [['4KPREMIUM', 'rgb(232, 0, 49)']], [['1080p', 'rgb(5, 173, 97)']]]);
    expect(entries()[1].querySelector('.episode_button_info_tag_innertag')).toHaveTextContent('PREMIUM');
  });

  it('a click makes the translation current, remembers it for the title and keeps the list open', () => {
    const { entries, state, page } = open('translations');
    fireEvent.click(within(entries()[2]).getByText('Субтитры', { selector: '.episode_button_info_title' }));
    expect(state().currentTranslation).toEqual(SUBS);
    expect(localStorage.getItem(`translation_${TITLE_ID}`)).toBe('Субтитры');
    expect(page.dataset.panel).toBe('translations');
    expect(entries().map((e) => e.querySelector('.episode_button_picked')?.textContent ?? null)).toEqual([null, null, 'Выбрано']);
  });

  it('an episode of another title (the store before a new title\'s list arrives) offers no translations', () => {
    const { entries } = open('translations', { common: { currentEpisode: { ...list[1], anime_id: 4 } } });
    expect(entries()).toEqual([]);
  });
});
