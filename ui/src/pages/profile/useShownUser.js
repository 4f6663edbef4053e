import { useEffect, useState } from 'react';
import { logFailure } from '../../api/apiError.js';
import { fetchUser } from '../../api/users.js';
import { useRequest } from '../../api/useRequest.js';
import { cacheUser, getCachedUser } from '../../persist/caches.js';

function loadUser(name, signal) {
  return fetchUser(name, { signal })
    .then((record) => {
      cacheUser(record).catch((error) => console.error('User was not cached:', error));
      return { name, record };
    })
    .catch(logFailure('User failed to load:'));
}

/**
 * The user record a profile shows for `name`: the signed-in user's own record when it is
 * their name; otherwise the cached record at once and the service's answer once it comes
 * (asked again whenever the signed-in user's record changes). null while there is none.
 * `unreachable` tells whether the service's record could not be fetched for lack of a connection.
 */
export function useShownUser(name, userInfo) {
  const own = name !== '' && name === userInfo?.username;
  const lookUp = name !== '' && !own;
  const [cached, setCached] = useState(null); // { name, record }

  useEffect(() => {
    if (!lookUp) return undefined;
    let current = true;
    getCachedUser(name).then(
      (record) => {
        if (current && record) setCached({ name, record });
      },
      (error) => console.error('User cache failed to load:', error),
    );
    return () => {
      current = false;
    };
  }, [name, lookUp]);

  const { data: fresh, unreachable } = useRequest(lookUp ? [name, userInfo] : null, (signal) => loadUser(name, signal), { keepData: true });

  if (name === '') return { shown: null, unreachable: false };
  if (own) return { shown: userInfo, unreachable: false };
  if (fresh?.name === name) return { shown: fresh.record, unreachable };
  if (cached?.name === name) return { shown: cached.record, unreachable };
  return { shown: null, unreachable };
}
