import { logFailure } from '../../api/apiError.js';
import { fetchReceivedFriendRequests } from '../../api/friends.js';
import { useRequest } from '../../api/useRequest.js';
import { cacheUsers } from '../../persist/caches.js';
import { ConnectionMessage } from '../../shell/ConnectionMessage/ConnectionMessage.jsx';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { AcceptButton } from './AcceptButton.jsx';
import { UserRow, UserTags, userKey } from './UserRow.jsx';

const NO_REQUESTS = [];
const FIRST_PAGE = 0;

function loadRequests(signal) {
  return fetchReceivedFriendRequests(FIRST_PAGE, { signal })
    .then((requests) => {
      const senders = requests.map((request) => request?.sender).filter(Boolean);
      cacheUsers(senders).catch((error) => console.error('Friend requests were not cached:', error));
      return requests;
    })
    .catch(logFailure('Friend requests failed to load:'));
}

/**
 * The first 5 friend requests the user received, each with its accept button; when they
 * could not be fetched for lack of a connection, the message that says so.
 */
export function FriendRequestList() {
  const { data: requests = NO_REQUESTS, busy, unreachable } = useRequest(FIRST_PAGE, loadRequests, { keepData: true });
  const shown = requests.filter((request) => request?.sender);

  return (
    <div className="friends-block-content">
      <div className="index-page-block-title friends-block-title">Заявки в друзья</div>
      {busy ? (
        <Loader />
      ) : unreachable ? (
        <ConnectionMessage />
      ) : (
        shown.map((request, i) => (
          <UserRow
            key={request.id ?? userKey(request.sender, i)}
            user={request.sender}
            aside={
              // Nothing in here opens the sender's profile, the loader standing in for the button neither.
              <div className="friend-requests-buttons" onClick={(event) => event.stopPropagation()}>
                <AcceptButton request={request} />
              </div>
            }
          >
            <UserTags user={request.sender} showPremium />
          </UserRow>
        ))
      )}
    </div>
  );
}
