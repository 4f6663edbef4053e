import { act, fireEvent, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../../test/deferred.js';
import { answerRequests, withStatus } from '../../test/fakeApi.js';
import { userRecord } from '../../test/friendsFixtures.js';
import { renderWithStore } from '../../test/renderWithStore.jsx';
import { FriendButton } from './FriendButton.jsx';

const sora = userRecord('sora');
const statusPath = 'users/friends/status/sora';

function renderButton(table) {
  const api = answerRequests(table);
  const { container } = renderWithStore(<FriendButton data={sora} />);
  return {
    api,
    button: () => container.querySelector('button.profile-friend-button'),
    loading: () => container.querySelector('.loader') !== null,
    sent: () => api.requests.filter((r) => r.url !== statusPath).map((r) => [r.method, r.url]),
  };
}

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('FriendButton', () => {
  it.each([
    ['none', 'Добавить в друзья', [['PUT', 'users/friends/requests/sora']], 'Заявка отправлена'],
    ['received', 'Предлагает подружиться', [['PUT', 'users/friends/requests/sora']], 'Удалить из друзей'],
    ['friend', 'Удалить из друзей', [['DELETE', 'users/friends/sora']], 'Добавить в друзья'],
    ['sended', 'Заявка отправлена', [], 'Заявка отправлена'],
  ])('status %s: label %s; a click sends %j and then reads %s', async (status, label, sent, after) => {
    const page = renderButton({ [statusPath]: status, 'users/friends/requests/sora': {}, 'users/friends/sora': {} });
    expect(page.loading()).toBe(true);
    await waitFor(() => expect(page.button()).toHaveTextContent(label));
    expect(page.loading()).toBe(false);

    fireEvent.click(page.button());
    await waitFor(() => expect(page.button()).toHaveTextContent(after));
    await act(async () => {});
    expect(page.sent()).toEqual(sent);
    expect(page.api.paths().filter((p) => p === statusPath)).toHaveLength(1);
  });

  it('each click acts on the status the click before left', async () => {
    const page = renderButton({ [statusPath]: 'friend', 'users/friends/sora': {}, 'users/friends/requests/sora': {} });
    await waitFor(() => expect(page.button()).toHaveTextContent('Удалить из друзей'));
    fireEvent.click(page.button());
    await waitFor(() => expect(page.button()).toHaveTextContent('Добавить в друзья'));
    fireEvent.click(page.button());
    await waitFor(() => expect(page.button()).toHaveTextContent('Заявка отправлена'));
    expect(page.sent()).toEqual([
      ['DELETE', 'users/friends/sora'],
      ['PUT', 'users/friends/requests/sora'],
    ]);
  });

  it.each([
    ['refused', withStatus(500)],
    ['lost', new Error('Network Error')],
  ])('a click %s changes nothing on screen', async (_, failure) => {
    const page = renderButton({ [statusPath]: 'received', 'users/friends/requests/sora': failure });
    await waitFor(() => expect(page.button()).toHaveTextContent('Предлагает подружиться'));
    fireEvent.click(page.button());
    await waitFor(() => expect(page.sent()).toHaveLength(1));
    await act(async () => {});
    expect(page.button()).toHaveTextContent('Предлагает подружиться');
    expect(page.loading()).toBe(false);
  });

  it('clicks while a request runs send nothing more', async () => {
    const held = deferred();
    const page = renderButton({ [statusPath]: 'none', 'users/friends/requests/sora': held.promise });
    await waitFor(() => expect(page.button()).toHaveTextContent('Добавить в друзья'));
    fireEvent.click(page.button());
    fireEvent.click(page.button());
    await act(async () => {});
    held.resolve({});
    await waitFor(() => expect(page.button()).toHaveTextContent('Заявка отправлена'));
    expect(page.sent()).toEqual([['PUT', 'users/friends/requests/sora']]);
  });

  it('a status that cannot be read leaves the loader for good and never shows the button', async () => {
    const page = renderButton({ [statusPath]: withStatus(500) });
    await waitFor(() => expect(page.api.requests).toHaveLength(1));
    await act(async () => {});
    expect(page.loading()).toBe(true);
    expect(page.button()).toBeNull();
  });
});
