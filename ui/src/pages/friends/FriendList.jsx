import { useState } from 'react';
import { logFailure } from '../../api/apiError.js';
import { fetchFriends, fetchPresence } from '../../api/friends.js';
import { useRequest } from '../../api/useRequest.js';
import { cacheUsers } from '../../persist/caches.js';
import { presenceText } from '../../shared/presenceText.js';
import { ConnectionMessage } from '../../shell/ConnectionMessage/ConnectionMessage.jsx';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { pageCount } from './pageCount.js';
import { UserRow, UserTags, userKey } from './UserRow.jsx';

const NO_FRIENDS = [];

function loadFriends(page, signal) {
  return fetchFriends(page, { signal })
    .then((answer) => {
      cacheUsers(answer.friends.filter(Boolean)).catch((error) => console.error('Friends were not cached:', error));
      return answer;
    })
    .catch(logFailure('Friends failed to load:'));
}

/**
 * The user's friends, 5 a page, each with what they are doing now (read once per page
 * loaded) or their level. A failed page keeps the page shown before on screen; without
 * one, a page that could not be fetched for lack of a connection says so.
 */
export function FriendList() {
  const [page, setPage] = useState(0);
  const { data: answer, busy, unreachable } = useRequest(page, (signal) => loadFriends(page, signal), { keepData: true });
  const friends = answer?.friends.filter(Boolean) ?? NO_FRIENDS;

  // Presence follows the page that arrived: one request per answer, none for an empty page.
  const { data: presence } = useRequest(answer && friends.length > 0 ? answer : null, (signal) =>
    fetchPresence(
      friends.map((friend) => friend.username),
      { signal },
    ).catch(logFailure('Presence failed to load:')),
  );

  const pages = Array.from({ length: pageCount(answer?.count) }, (_, i) => i);

  return (
    <div className="friends-block-content">
      <div className="index-page-block-title friends-block-title">
        {'Друзья '}
        <span className="friends-block-count">({answer?.count})</span>
      </div>
      {busy ? (
        <Loader />
      ) : unreachable && answer === undefined ? (
        <ConnectionMessage />
      ) : (
        friends.map((friend, i) => {
          const status = presenceText(presence, friend.username);
          return (
            <UserRow key={userKey(friend, i)} user={friend}>
              {status !== '' ? <div className="friends-block-element-main-info-plays">{status}</div> : <UserTags user={friend} />}
            </UserRow>
          );
        })
      )}
      <div className="pages-list">
        {pages.map((n) => (
          <button key={n} type="button" className={n === page ? 'pages-list-page active' : 'pages-list-page'} onClick={() => setPage(n)}>
            {n + 1}
          </button>
        ))}
      </div>
    </div>
  );
}
