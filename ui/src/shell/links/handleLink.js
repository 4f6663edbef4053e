import { storeTokens } from '../../api/sessionCookies.js';
import { setPage, setPageProps } from '../../store/commonSlice.js';

/** The link as it may be written to the console: everything from "?" or "#" on is cut, tokens included. */
export function linkForLog(text) {
  const cut = text.search(/[?#]/);
  return cut < 0 ? text : text.slice(0, cut);
}

function parseUrl(text) {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

/**
 * Routes one link of the app's scheme delivered by the host (the event payload,
 * a list holding the link). Sign-in links store their tokens and restore the
 * session; profile and title links open their page. The kind is found by
 * searching the whole link text, in this order: "auth", "profile", "anime".
 */
export function handleLink(payload, { dispatch, restoreSession }) {
  const first = Array.isArray(payload) ? (payload[0] ?? '') : payload;
  const text = typeof first === 'string' ? first : '';
  console.log('Deep link opened:', linkForLog(text));

  const url = parseUrl(text);
  if (!url) return;
  const query = url.searchParams;

  if (text.includes('auth')) {
    const access = query.get('access') ?? '';
    const refresh = query.get('refresh') ?? '';
    if (access !== '' && refresh !== '') {
      storeTokens(access, refresh);
      restoreSession();
    }
  } else if (text.includes('profile')) {
    dispatch(setPageProps({ username: query.get('username') ?? '' }));
    dispatch(setPage('profile'));
  } else if (text.includes('anime')) {
    dispatch(setPageProps({ id: Number(query.get('id') ?? 0) }));
    dispatch(setPage('anime'));
  }
}
