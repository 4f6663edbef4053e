import { useRef, useState } from 'react';
import { searchUsers } from '../../api/friends.js';
import { cacheUsers } from '../../persist/caches.js';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { FriendList } from './FriendList.jsx';
import { FriendRequestList } from './FriendRequestList.jsx';
import { UserRow, UserTags, userKey } from './UserRow.jsx';
import '../search/searchPage.css';
import './friends.css';

export const USER_SEARCH_DELAY_MS = 1500;

/** Page "friends": a user search after a pause in typing; the friends and the requests received while the field is empty. */
export function FriendsPage() {
  const [text, setText] = useState('');
  const [results, setResults] = useState([]);
  const [busy, setBusy] = useState(false);
  const timer = useRef(undefined);
  const latestText = useRef('');
  // Bumped by every change of the field: an answer to an older text is not shown.
  const edits = useRef(0);

  // The search reads the field as it is when the pause ends. A search still pending when
  // the page is left is not cancelled: its users still reach the user cache.
  const search = async () => {
    const keyword = latestText.current;
    const edit = edits.current;
    if (keyword === '') {
      setBusy(false);
      return;
    }
    try {
      const users = await searchUsers(keyword);
      cacheUsers(users).catch((error) => console.error('Found users were not cached:', error));
      if (edit !== edits.current) return;
      setBusy(false);
      setResults(users);
    } catch (error) {
      console.error('User search failed:', error);
      if (edit === edits.current) setBusy(false);
    }
  };

  const onChange = (event) => {
    const value = event.target.value;
    latestText.current = value;
    edits.current += 1;
    setText(value);
    clearTimeout(timer.current);
    setBusy(true);
    setResults([]);
    timer.current = setTimeout(search, USER_SEARCH_DELAY_MS);
  };

  return (
    <div className="index-block friends-block page-friends">
      <input className="search_input" type="text" aria-label="Поиск пользователей" value={text} onChange={onChange} autoFocus />
      {text !== '' ? (
        <>
          <div className="index-page-block-title search-page-block-title">
            {`Поиск "${text}":`}
            {busy && (
              <div className="search_loader">
                <Loader size={28} />
              </div>
            )}
          </div>
          <div className="index-block-content friends-search-results">
            {results.filter(Boolean).map((user, i) => (
              <UserRow key={userKey(user, i)} user={user}>
                <UserTags user={user} showPremium />
              </UserRow>
            ))}
          </div>
        </>
      ) : (
        <div className="friends-block-split-page">
          <FriendList />
          <FriendRequestList />
        </div>
      )}
    </div>
  );
}
