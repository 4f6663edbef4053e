import { useRef, useState } from 'react';
import { logFailure } from '../../api/apiError.js';
import { acceptFriendRequest, endFriendship, fetchFriendshipStatus, sendFriendRequest } from '../../api/friends.js';
import { useRequest } from '../../api/useRequest.js';
import { Loader } from '../../shell/Loader/Loader.jsx';

/** Per friendship status: the label, and what a click sends and which status follows it. */
export const FRIEND_BUTTON = {
  none: { label: 'Добавить в друзья', send: sendFriendRequest, next: 'sended' },
  received: { label: 'Предлагает подружиться', send: acceptFriendRequest, next: 'friend' },
  friend: { label: 'Удалить из друзей', send: endFriendship, next: 'none' },
  sended: { label: 'Заявка отправлена' },
};

/**
 * Drives the friendship between the signed-in user and `data` (a user record). Until the
 * status has come a loader stands in its place, and for good when it cannot be read. A
 * failed click changes nothing on screen.
 */
export function FriendButton({ data }) {
  const username = data?.username;
  const { data: loaded, busy, error } = useRequest(username ?? null, (signal) =>
    fetchFriendshipStatus(username, { signal }).catch(logFailure('Friendship status failed to load:')),
  );
  const [changed, setChanged] = useState(undefined);
  const sending = useRef(false);

  if (busy || error) return <Loader />;
  const status = changed ?? loaded;
  const entry = Object.hasOwn(FRIEND_BUTTON, status) ? FRIEND_BUTTON[status] : undefined;
  if (!entry) return null;

  const click = async () => {
    if (!entry.send || sending.current) return; // one request at a time
    sending.current = true;
    try {
      await entry.send(username);
      setChanged(entry.next);
    } catch (failure) {
      console.error('Friendship was not changed:', failure);
    } finally {
      sending.current = false;
    }
  };

  return (
    <button type="button" className="profile-friend-button" onClick={click}>
      {entry.label}
    </button>
  );
}
