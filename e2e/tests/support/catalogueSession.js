// What the catalogue tests do in the page: sign the demo user in against the
// stand-in service, open pages through the store, read the home lists.
import { appUrl } from '../../lib/paths.js';
import { waitForUi } from '../../lib/ui.js';
import { waitUntil } from '../../lib/webdriver.js';

const navigationShown = (session) =>
  session.executeScript("return document.querySelector('.navigation .navigation-button') !== null;");

/**
 * Signs `username` in as the app would after a sign-in: the session cookies, then a
 * reload. A root component that restores sessions shows the navigation bar by itself;
 * otherwise the user record goes into the store directly. Resolves with the record.
 */
export async function signInWithSession(session, service, username = 'demo') {
  const tokens = await service.mintTokens(username);
  const user = await service.json('/api/users/me', { token: tokens.accessToken });
  await waitForUi(session);
  await session.executeScript(
    `const [access, refresh] = arguments;
     document.cookie = 'access=' + encodeURIComponent(access) + '; max-age=43200';
     document.cookie = 'refresh=' + encodeURIComponent(refresh) + '; max-age=604800';
     document.cookie = 'refreshTime=' + Date.now() + '; max-age=518400';`,
    [tokens.accessToken, tokens.refreshToken],
  );
  await reopenSignedIn(session, user);
  return user;
}

/** Reloads the UI and waits for the signed-in frame, putting `user` in the store when the root did not. */
export async function reopenSignedIn(session, user) {
  await session.navigateTo(appUrl('/'));
  await waitForUi(session);
  await waitUntil(() => session.executeScript('return Boolean(window.__velmoraStore);'), { message: 'the store' });
  const restored = await waitUntil(() => navigationShown(session), { timeout: 4000, message: 'a restored session' }).catch(() => false);
  if (!restored) {
    await session.executeScript('window.__velmoraStore.dispatch({ type: "common/setUserInfo", payload: arguments[0] });', [user]);
    await waitUntil(() => navigationShown(session), { message: 'the navigation bar' });
  }
}

export const dispatch = (session, type, payload) =>
  session.executeScript('window.__velmoraStore.dispatch({ type: arguments[0], payload: arguments[1] });', [type, payload]);

/** Opens a title the way a title link does: parameters, then the page. */
export async function openTitleById(session, id) {
  await dispatch(session, 'common/setCurrentAnime', undefined);
  await dispatch(session, 'common/setPageProps', { id });
  await dispatch(session, 'common/setPage', 'anime');
  await session.waitForElement('.title-content-title', { timeout: 15000 });
}

/** Each home list: heading, whether its spinner turns, names on its cards. */
export function homeLists(session) {
  return session.executeScript(`
    return [...document.querySelectorAll('.page-index > .index-page-block-title')].map((heading) => ({
      heading: heading.firstChild?.textContent ?? '',
      busy: heading.querySelector('.loader') !== null,
      cards: [...heading.nextElementSibling.querySelectorAll('.index-block-content-element-info-title')].map((t) => t.textContent),
    }));`);
}

/** Waits until every home list shows `cards` cards; resolves with the lists. */
export function waitForHomeCards(session, cards, { busy, timeout = 15000 } = {}) {
  return waitUntil(
    async () => {
      const lists = await homeLists(session);
      const ready = lists.length === 4 && lists.every((l) => l.cards.length === cards && (busy === undefined || l.busy === busy));
      return ready && lists;
    },
    { timeout, message: `four home lists of ${cards} cards${busy === undefined ? '' : busy ? ', still loading' : ', loaded'}` },
  );
}
