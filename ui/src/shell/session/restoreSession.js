import { fetchConnectionInfo as fetchConnectionInfoFromService } from '../../api/connectionInfo.js';
import { ApiError } from '../../api/apiError.js';
import { fetchCurrentUser } from '../../api/users.js';
import { loadJson, saveJson } from '../../persist/jsonFiles.js';
import { isUserRecord } from '../../persist/recordShapes.js';
import { setInternetInfo, setUserInfo } from '../../store/commonSlice.js';
import { selectUserInfo } from '../../store/selectors.js';

export const USER_INFO_FILE = 'userinfo.json';

async function cachedUser() {
  let record;
  try {
    record = await loadJson(USER_INFO_FILE);
  } catch {
    return null; // loadJson has logged why
  }
  if (isUserRecord(record)) return record;
  console.error(`${USER_INFO_FILE} holds no usable user record; the service's answer is awaited`);
  return null;
}

async function refreshUser(dispatch, fetchUser) {
  let user;
  try {
    user = await fetchUser();
  } catch (error) {
    if (error instanceof ApiError && error.status === 403) {
      dispatch(setUserInfo(undefined)); // the session is refused: back to the login screen
      return;
    }
    console.error('users/me failed; the cached user stays:', error?.message ?? error);
    return;
  }
  dispatch(setUserInfo(user));
  await saveJson(USER_INFO_FILE, user);
}

async function refreshConnectionInfo(dispatch, fetchConnectionInfo) {
  const info = await fetchConnectionInfo();
  if (info !== undefined) dispatch(setInternetInfo(info));
}

/**
 * Restores the signed-in session: the cached user record first (so the pages show
 * at once), then the service's `users/me`, and beside it the connection information.
 * A 403 from `users/me` signs the user out; any other failure keeps what is there.
 * Resolves once both requests have settled; never rejects.
 */
export async function restoreSession(
  { dispatch, getState },
  { fetchUser = fetchCurrentUser, fetchConnectionInfo = fetchConnectionInfoFromService } = {},
) {
  if (!selectUserInfo(getState())) {
    dispatch(setUserInfo(await cachedUser()));
  }
  await Promise.all([refreshUser(dispatch, fetchUser), refreshConnectionInfo(dispatch, fetchConnectionInfo)]);
}
