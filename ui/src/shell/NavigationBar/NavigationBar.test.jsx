import { fireEvent, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { MEDIA_BASE_URL } from '../../config.js';
import { actionLog, renderWithStore } from '../../test/renderWithStore.jsx';
import { NavigationBar } from './NavigationBar.jsx';

const mira = { id: 1, username: 'mira', level: 12, sub: false };
const renderBar = (common = {}) => renderWithStore(<NavigationBar />, { common: { userInfo: mira, ...common } });
const labelOf = (button) => button.querySelector('.navigation-button-label').textContent;

describe('NavigationBar', () => {
  it('holds a spacer, the four page buttons and the user block', () => {
    const { container } = renderBar();
    const groups = container.querySelectorAll('.navigation > .navigation-content > .navigation-content-group');

    expect(groups).toHaveLength(3);
    expect(groups[0]).toBeEmptyDOMElement();
    expect(
      [...groups[1].querySelectorAll('.navigation-button')].map((b) => [
        b.querySelector('.material-symbols-rounded').textContent,
        labelOf(b),
      ]),
    ).toEqual([
      ['search', 'Поиск'],
      ['home', 'Главная'],
      ['bookmark', 'Библиотека'],
      ['group_search', 'Друзья'],
    ]);
    expect(groups[2].querySelector('.nav-user .nav-user-info-username')).toHaveTextContent('mira');
    expect(groups[2].querySelector('.nav-user-avatar').style.backgroundImage).toBe(
      `url("${MEDIA_BASE_URL}media/user/mira/60")`,
    );
    expect(
      [...groups[2].querySelectorAll('.nav-user-exit')].map((b) => [b.className, b.textContent]),
    ).toEqual([
      ['material-symbols-rounded nav-user-exit nav-user-settings', 'settings'],
      ['material-symbols-rounded nav-user-exit', 'logout'],
    ]);
  });

  it.each([
    ['search', ['Поиск']],
    ['index', ['Главная']],
    ['my', ['Библиотека']],
    ['friends', ['Друзья']],
    ['profile', []],
    ['loading', []],
    ['anime', []],
  ])('on page %s the active buttons are %j', (page, active) => {
    const { container } = renderBar({ currentPage: page });
    expect([...container.querySelectorAll('.navigation-button.active')].map(labelOf)).toEqual(active);
  });

  it.each([
    ['Поиск', 'search'],
    ['Главная', 'index'],
    ['Библиотека', 'my'],
    ['Друзья', 'friends'],
  ])('%s opens %s and leaves the page parameters alone', (label, page) => {
    const props = { id: 4 };
    const { actions, state } = renderBar({ currentPage: 'anime', pageProps: props });

    fireEvent.click(screen.getByText(label));

    expect(actionLog(actions)).toEqual([['common/setPage', page]]);
    expect(state().pageProps).toBe(props);
  });

  it.each([
    [{ level: 12, sub: false }, '12 уровень', false],
    [{ level: 1 }, '1 уровень', false],
    [{ level: 30, sub: { until: '2030-01-01' } }, 'PREMIUM', true],
  ])('user %j is shown as %s', (fields, text, premium) => {
    const { container } = renderBar({ userInfo: { ...mira, ...fields } });
    const info = container.querySelector('.nav-user-info');

    if (premium) {
      expect(info.querySelector('.nav-subscription-premium')).toHaveTextContent(text);
      expect(info.querySelector('.nav-user-info-info')).toBeNull();
      expect(info).not.toHaveTextContent('уровень');
    } else {
      expect(info.querySelector('.nav-user-info-info')).toHaveTextContent(text);
      expect(info.querySelector('.nav-subscription-premium')).toBeNull();
    }
  });

  it('reveals the labels and the user block only while the pointer is over the bar', () => {
    const { container } = renderBar();
    const revealable = () => [...container.querySelectorAll('.closed_no_display')];
    const hovered = () => revealable().filter((el) => el.classList.contains('hover')).length;

    expect(revealable()).toHaveLength(5);
    expect(container.querySelector('.nav-user')).toHaveClass('closed_no_display');
    expect(hovered()).toBe(0);

    fireEvent.mouseEnter(container.querySelector('.navigation'));
    expect(hovered()).toBe(5);

    fireEvent.mouseLeave(container.querySelector('.navigation'));
    expect(hovered()).toBe(0);
  });

  it.each([
    ['the user block', (c) => c.querySelector('.nav-user-info-username'), 'profile'],
    ['the settings icon', (c) => c.querySelector('.nav-user-settings'), 'settings'],
  ])('%s opens %s for the own user name, and nothing else', (_, target, page) => {
    const { container, actions } = renderBar({ currentPage: 'index' });

    fireEvent.click(target(container));

    expect(actionLog(actions)).toEqual([
      ['common/setPageProps', { username: 'mira' }],
      ['common/setPage', page],
    ]);
  });

  it('logout deletes the session cookies, forgets the user and keeps the page', () => {
    for (const cookie of ['access=a1; max-age=600', 'refresh=r1; max-age=600', 'refreshTime=1700000000000; max-age=600', 'theme=dark']) {
      document.cookie = cookie;
    }
    const written = vi.spyOn(document, 'cookie', 'set');
    const { container, actions, state } = renderBar({ currentPage: 'friends' });

    fireEvent.click(container.querySelector('.nav-user-exit:not(.nav-user-settings)'));

    expect(written.mock.calls).toEqual([['access=; max-age=-1'], ['refresh=; max-age=-1'], ['refreshTime=; max-age=-1']]);
    expect(document.cookie).toBe('theme=dark');
    expect(actionLog(actions)).toEqual([['common/setUserInfo', undefined]]);
    expect(state()).toMatchObject({ userInfo: undefined, currentPage: 'friends' });
  });
});
