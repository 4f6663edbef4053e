import { useState } from 'react';
import { acceptFriendRequest } from '../../api/friends.js';
import { Loader } from '../../shell/Loader/Loader.jsx';

const READY = 'Принять';

/** Accepts one received friend request; afterwards it says how that went and does nothing more. */
export function AcceptButton({ request }) {
  const [busy, setBusy] = useState(false);
  const [label, setLabel] = useState(READY);

  const accept = async (event) => {
    event.stopPropagation(); // the row around it opens the sender's profile
    if (busy || label !== READY) return;
    setBusy(true);
    try {
      await acceptFriendRequest(request.sender.username);
      setLabel('Заявка принята');
    } catch (error) {
      console.error('Friend request was not accepted:', error);
      setLabel('Ошибка');
    }
    setBusy(false);
  };

  if (busy) return <Loader />;
  return (
    <button type="button" className="friend-requests-accept" onClick={accept}>
      {label}
    </button>
  );
}
