// A newcomer's path: signing in with Enter, and what the pages show while the service
// cannot be reached and once it is back, without restarting the app.
import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { storeState } from '../lib/ui.js';
import { waitUntil } from '../lib/webdriver.js';
import { dispatch, signInWithSession, waitForHomeCards } from './support/catalogueSession.js';
import { clickText } from './support/player.js';

const desktop = useDesktop({ service: true });
const ENTER = '\uE007';
const OUTAGE_MS = 40000;

async function typeInto(session, css, text) {
  const input = await session.waitForElement(css);
  await input.clear();
  await input.sendKeys(text);
}

/** What a page shows: connection messages, spinners, cards and episode rows under `root`. */
function pageView(session, root) {
  return session.executeScript(
    `const root = document.querySelector(arguments[0]);
     if (!root) return null;
     const all = (css) => [...root.querySelectorAll(css)];
     return {
       messages: all('.connection-message').map((m) => m.textContent),
       spinners: all('.loader').length,
       cardRows: all('.index-block-content').length,
       cards: all('.index-block-content-element-info-title').map((t) => t.textContent),
       episodes: all('.immersive-list-anime-page-episodes-episode').length,
       heading: root.querySelector('.search-page-block-title')?.firstChild?.textContent ?? null,
     };`,
    [root],
  );
}

function waitForView(session, root, ready, message) {
  return waitUntil(
    async () => {
      const view = await pageView(session, root);
      return view && ready(view) && view;
    },
    { timeout: 20000, message },
  );
}

async function openPage(session, page, props) {
  if (props !== undefined) {
    await dispatch(session, 'common/setCurrentAnime', undefined);
    await dispatch(session, 'common/setPageProps', props);
  }
  await dispatch(session, 'common/setPage', page);
}

async function serviceAnswers() {
  try {
    const res = await fetch(`${desktop.service.base}/health`, { signal: AbortSignal.timeout(1000) });
    return res.ok;
  } catch {
    return false;
  }
}

desktop.test('Enter in the password field signs in; the bar shows the avatar the media host serves', async ({ session }) => {
  await session.waitForElement('.auth-enter-button', { timeout: 20000 });
  await waitUntil(
    () => session.executeScript("return getComputedStyle(document.querySelector('.auth_container_2')).opacity === '1';"),
    { timeout: 10000, message: 'the login form to grow in' },
  );
  await typeInto(session, 'input[name="username"]', 'demo');
  await typeInto(session, 'input[name="password"]', `velmora-demo${ENTER}`);

  await session.waitForElement('.navigation .navigation-button', { timeout: 15000 });
  const logins = await desktop.service.requests('?method=POST&path=/api/app2/auth/login');
  assert.deepEqual(logins.map((r) => JSON.parse(r.body)), [{ username: 'demo', password: 'velmora-demo' }], 'one sign-in request');
  assert.equal((await storeState(session)).userInfo?.username, 'demo');

  // The avatar path the bar asks for is served: a picture, not the placeholder.
  const avatar = await waitUntil(
    () =>
      session.executeScript(
        `const el = document.querySelector('.nav-user-avatar');
         return el && { placeholder: el.classList.contains('image-placeholder'), picture: getComputedStyle(el).backgroundImage };`,
      ),
    { message: 'the avatar in the navigation bar' },
  );
  assert.equal(avatar.placeholder, false);
  const url = /^url\("(.*)"\)$/.exec(avatar.picture)?.[1];
  assert.match(url ?? '', /\/media\/user\/demo\/60$/);
  const loaded = await session.executeAsyncScript(
    `const [url, done] = arguments;
     const image = new Image();
     image.onload = () => done(image.naturalWidth);
     image.onerror = () => done(0);
     image.src = url;`,
    [url],
  );
  assert.ok(loaded > 0, `the avatar ${url} loads`);
});

desktop.test(
  'while the service is away pages say so instead of an empty answer, and show content again once it is back',
  async ({ session }) => {
    await signInWithSession(session, desktop.service);
    await waitForHomeCards(session, 6, { busy: false });
    const title = (await storeState(session)).homePageLists[0].animes[0];
    const name = title.titles.russian;
    // The events socket is open, so its reconnect can tell when the service is back.
    await waitUntil(async () => (await desktop.service.json('/__test/events')).connections.length > 0, {
      message: 'the events socket',
    });

    assert.deepEqual(await desktop.service.json('/__test/outage', { body: { ms: OUTAGE_MS } }), { outageMs: OUTAGE_MS });
    const away = Date.now();

    await openPage(session, 'my');
    const library = await waitForView(session, '.page-my', (v) => v.messages.length === 1, 'the library to say the service is away');
    assert.deepEqual([library.spinners, library.cardRows, library.heading], [0, 0, 'Недавно смотрели'], 'no empty history');

    await openPage(session, 'search');
    await typeInto(session, 'input.search_input', name);
    const search = await waitForView(session, '.page-search', (v) => v.messages.length === 1 && v.spinners === 0, 'the search to say the service is away');
    assert.equal(search.heading, `Поиск "${name}":`);
    assert.deepEqual([search.cardRows, search.cards], [0, []], 'no empty result list');

    await openPage(session, 'anime', { id: Number(title.id) });
    const titlePage = await waitForView(session, '.page-anime', (v) => v.messages.length === 1 && v.spinners === 0, 'the title page to say the service is away');
    assert.equal(titlePage.episodes, 0);
    assert.equal(
      await session.executeScript("return document.querySelector('.page-anime .title-content-title')?.textContent;"),
      name,
      'the cached record is shown',
    );
    assert.ok(
      await session.executeScript("return document.querySelector('.immersive-list-anime-poster').classList.contains('image-placeholder');"),
      'the poster that could not load is a placeholder',
    );

    await openPage(session, 'index');
    const home = await waitForView(session, '.page-index', (v) => v.messages.length === 1 && v.spinners === 0, 'the home page spinners to end in the message');
    assert.equal(home.cards.length, 24, 'the cached cards stay');
    assert.ok(Date.now() - away < OUTAGE_MS, 'the checks above ran while the service was away');

    // Back: the home page on screen loads again by itself, and every next visit shows content.
    await waitUntil(serviceAnswers, { timeout: OUTAGE_MS + 20000, message: 'the service to be back' });
    await waitForView(session, '.page-index', (v) => v.messages.length === 0 && v.spinners === 0, 'the home page to reload by itself');

    await openPage(session, 'my');
    const libraryBack = await waitForView(session, '.page-my', (v) => v.cards.length > 0, 'the library after the outage');
    assert.deepEqual([libraryBack.messages, libraryBack.cards.length], [[], 15]);

    await openPage(session, 'search');
    await typeInto(session, 'input.search_input', name);
    const searchBack = await waitForView(session, '.page-search', (v) => v.cards.length > 0 && v.spinners === 0, 'search results after the outage');
    assert.ok(searchBack.cards.includes(name), `"${name}" is found`);
    assert.deepEqual(searchBack.messages, []);

    await openPage(session, 'anime', { id: Number(title.id) });
    const titleBack = await waitForView(session, '.page-anime', (v) => v.episodes > 0, 'the episodes after the outage');
    assert.deepEqual(titleBack.messages, []);
  },
  { timeout: 240000 },
);

desktop.test('a password change and a gift code that failed are not sent again by themselves once the service is back', async ({ session }) => {
  await signInWithSession(session, desktop.service);
  const socketOpen = () => waitUntil(async () => (await desktop.service.json('/__test/events')).connections.length > 0, { timeout: 20000, message: 'the events socket' });
  await socketOpen();
  await openPage(session, 'settings', { username: 'demo' });
  const results = () => session.executeScript("return [...document.querySelectorAll('.settings-block')].slice(2, 4).map((b) => b.querySelector('.settings-result-text')?.textContent ?? null);");
  const fields = () => session.executeScript("return [...document.querySelectorAll('.settings-block')].slice(2, 4).flatMap((b) => [...b.querySelectorAll('input')].map((i) => i.value));");

  // The gift code meets a 500, the password change an outage (no answer at all).
  await desktop.service.flip('status:/api/app2/codes/sub/activate/*', 500);
  await typeInto(session, 'input[placeholder="Введите подарочный код"]', 'VELMORA-PREMIUM-30');
  await clickText(session, '.settings-value-button', 'Активировать');
  await waitUntil(async () => (await results())[1] === 'Ошибка! Код недействителен.', { message: 'the gift code failure' });
  await desktop.service.flip('status:/api/app2/codes/sub/activate/*', null);

  await typeInto(session, 'input[placeholder="Введите новый пароль"]', 'new-secret-1');
  await typeInto(session, 'input[placeholder="Введите новый пароль еще раз"]', 'new-secret-1');
  await desktop.service.json('/__test/outage', { body: { ms: 3000 } });
  await clickText(session, '.settings-value-button', 'Сменить');
  await waitUntil(async () => (await results())[0] === 'Ошибка смены пароля.', { message: 'the password failure' });

  // Back: the events socket connects again, which tells the page the service answers.
  await waitUntil(serviceAnswers, { timeout: 20000, message: 'the service to be back' });
  await socketOpen();
  const back = Date.now();
  await waitUntil(() => Date.now() - back > 2000, { interval: 250, message: 'time for a repeat to show' });
  assert.equal((await desktop.service.requests('?method=POST&path=/api/app2/users/update/password')).length, 0, 'the password was never received');
  assert.equal((await desktop.service.requests('?method=GET&path=/api/app2/codes/sub/activate/*')).length, 1, 'the code was sent once');
  assert.deepEqual(await results(), ['Ошибка смены пароля.', 'Ошибка! Код недействителен.']);
  assert.deepEqual(await fields(), ['new-secret-1', 'new-secret-1', 'VELMORA-PREMIUM-30']);
});
