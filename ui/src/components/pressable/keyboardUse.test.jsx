// The clickable areas of the pages, used from the keyboard: each is a button with a Russian
// name that Enter or Space presses with the same effect as a click.
import { fireEvent, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { TimeDisplay } from '../../player/controls/TimeDisplay.jsx';
import { TitleCard } from '../TitleCard/TitleCard.jsx';
import { EpisodeList } from '../../pages/anime/EpisodeList.jsx';
import { UserRow } from '../../pages/friends/UserRow.jsx';
import { NavigationBar } from '../../shell/NavigationBar/NavigationBar.jsx';
import { TitleBar } from '../../shell/TitleBar/TitleBar.jsx';
import { installHostFiles } from '../../test/hostFiles.js';
import { titleRecord } from '../../test/fakeApi.js';
import { actionLog, renderWithStore } from '../../test/renderWithStore.jsx';

const mira = { id: 'u-2', username: 'mira', level: 34, sub: true };
const anime = titleRecord(12);
const openTitle = [
  ['common/setCurrentAnime', undefined],
  ['common/setPageProps', { id: 12 }],
  ['common/setPage', 'anime'],
];
const openProfile = [
  ['common/setPageProps', { username: 'mira' }],
  ['common/setPage', 'profile'],
];

describe('keyboard use of clickable areas', () => {
  beforeEach(() => {
    localStorage.clear();
    installHostFiles();
    vi.spyOn(console, 'log').mockImplementation(() => {});
  });

  it.each([
    ['a card picture', () => <TitleCard anime={anime} />, new RegExp(`^${anime.titles.russian} 7\\.5`), 'Enter', openTitle],
    ['a card text box', () => <TitleCard anime={anime} />, `${anime.titles.russian} ${anime.description}`, ' ', openTitle],
    ['a user row, by its name', () => <UserRow user={mira}><button type="button">Принять</button></UserRow>, 'Профиль mira', 'Enter', openProfile],
    ['the user block of the navigation bar', () => <NavigationBar />, 'Профиль mira', ' ', openProfile],
    [
      'an episode row',
      () => <EpisodeList anime={anime} episodes={[{ ID: 1, number: 1, translations: [] }]} loading={false} />,
      /1 эпизод/,
      'Enter',
      [
        ['common/setPageProps', { id: 12, watch_save: { animeId: 12, episode: 1, time: 0 } }],
        ['common/setPage', 'player'],
      ],
    ],
  ])('%s', (_, ui, name, key, expected) => {
    const { actions } = renderWithStore(ui(), { common: { userInfo: mira } });
    const control = screen.getByRole('button', { name });
    fireEvent.keyDown(control, { key });
    expect(actionLog(actions)).toEqual(expected);
    expect(control.tabIndex).toBe(0);
  });

  it('names icon buttons in Russian, not by their icon ligature', () => {
    renderWithStore(
      <>
        <TitleBar />
        <NavigationBar />
      </>,
      { common: { userInfo: mira } },
    );
    const names = ['Главная', 'Свернуть', 'Развернуть', 'Закрыть', 'Поиск', 'Библиотека', 'Друзья', 'Профиль mira', 'Настройки', 'Выйти'];
    const named = names.flatMap((name) => screen.getAllByRole('button', { name }));
    expect(new Set(named)).toEqual(new Set(screen.getAllByRole('button')));
    for (const icon of ['home', 'minimize', 'stop', 'close', 'search', 'bookmark', 'group_search', 'settings', 'logout']) {
      expect(screen.queryAllByRole('button', { name: new RegExp(icon) })).toEqual([]);
    }
  });

  // A person using speech input says the words a control shows: its name must hold them.
  const shownText = (e) =>
    [...e.childNodes]
      .map((n) => (n.nodeType === Node.TEXT_NODE ? n.textContent : n.hidden || n.getAttribute('aria-hidden') === 'true' ? '' : shownText(n)))
      .join(' ');
  const squeezed = (text) => text.replace(/\s+/g, '');

  it.each([
    ['a card picture, by its title and tags', () => <TitleCard anime={titleRecord(12, { uhd: true })} />, '.index-block-content-element-image', 'Тайтл 12 4K7.513+'],
    ['a card text box, by its title and synopsis', () => <TitleCard anime={anime} />, '.index-block-content-element-info', 'Тайтл 12 Описание 12'],
    [
      'the time display, by its action and the time',
      () => <TimeDisplay position={65.4} duration={3725.6} buffering={false} />,
      '.time_time',
      'Скопировать момент со ссылкой 01:05/01:02:06', // jsdom lays no boxes: inline parts join without spaces
    ],
  ])('names %s', (_, ui, selector, expected) => {
    const { container } = renderWithStore(ui(), { common: { userInfo: mira } });
    const control = container.querySelector(selector);
    let name = null;
    screen.getAllByRole('button', { name: (n, e) => (e === control ? ((name = n), true) : false) });
    expect(name).toBe(expected);
    expect(squeezed(name)).toContain(squeezed(shownText(control)));
  });
});
