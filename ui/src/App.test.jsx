import { act, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { App } from './App.jsx';
import { PAGE_COMPONENTS } from './pages/pageTable.js';
import { setUserInfo } from './store/commonSlice.js';
import { renderWithStore } from './test/renderWithStore.jsx';

const mira = { id: 1, username: 'mira', level: 4 };

describe('App', () => {
  it('without a user shows the title bar over the login placeholder, and no pages', () => {
    const { container } = renderWithStore(<App />, { common: { currentPage: 'friends' } });

    expect(container.querySelector('.titlebar')).not.toBeNull();
    expect(container.querySelector('div.login-placeholder')).toHaveTextContent('Вход');
    expect(container.querySelector('.navigation')).toBeNull();
    expect(container.querySelector('.page-friends')).toBeNull();
  });

  it.each(Object.keys(PAGE_COMPONENTS))('page %s renders its own page component', (name) => {
    const { container } = renderWithStore(<App />, { common: { userInfo: mira, currentPage: name } });
    const area = container.querySelector('.page.fs');

    expect(area.querySelector(`.page-${name}`)).not.toBeNull();
    expect(area.querySelector('.navigation') !== null).toBe(name !== 'player');
  });

  it('an unknown page name renders the navigation bar alone', () => {
    const { container } = renderWithStore(<App />, { common: { userInfo: mira, currentPage: 'constructor' } });
    const area = container.querySelector('.page.fs');

    expect([...area.children].map((child) => child.className)).toEqual(['navigation']);
  });

  it.each([
    ['the login screen', { fullscreen: true }],
    ['the player', { fullscreen: true, userInfo: mira, currentPage: 'player' }],
  ])('in full screen %s has no title bar (and no navigation bar)', (_, common) => {
    const { container } = renderWithStore(<App />, { common });
    expect(container.querySelector('.titlebar')).toBeNull();
    expect(container.querySelector('.navigation')).toBeNull();
  });

  it('after sign-out and a new sign-in the page that was on screen comes back', () => {
    const { container, store } = renderWithStore(<App />, { common: { userInfo: mira, currentPage: 'friends' } });

    act(() => {
      store.dispatch(setUserInfo(undefined));
    });
    expect(screen.getByText('Вход')).toBeInTheDocument();
    expect(container.querySelector('.page-friends')).toBeNull();

    act(() => {
      store.dispatch(setUserInfo({ ...mira, id: 2, username: 'lev' }));
    });
    expect(container.querySelector('.page-friends')).not.toBeNull();
    expect(container.querySelector('.nav-user-info-username')).toHaveTextContent('lev');
  });
});
