import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { launchApp, removeRunDir } from '../lib/app.js';
import { useDesktop } from '../lib/fixture.js';
import { run } from '../lib/processes.js';
import { hoverNavigationBar, invoke, storeState } from '../lib/ui.js';
import { waitUntil } from '../lib/webdriver.js';
import {
  dispatch,
  openTitleById,
  reopenSignedIn,
  signInWithSession,
  waitForHomeCards,
} from './support/catalogueSession.js';

const desktop = useDesktop({ service: true });
const HEADINGS = ['Сейчас смотрят', 'Доступно в 4К', 'Онгоинги', 'Лучшее'];

const innerWidth = (session) => session.executeScript('return window.innerWidth;');

// Without a window manager the X window takes the size it is given.
async function resizeWindow(app, width, height) {
  const env = { ...process.env, DISPLAY: desktop.display };
  const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--pid', String(app.pid())], { env });
  const id = stdout.trim().split('\n')[0];
  assert.ok(id, 'the app has a visible window');
  await run('xdotool', ['windowsize', id, String(width), String(height)], { env });
}

async function clickCardPicture(session, listHeading, name) {
  const picture = await session.executeScript(
    `const [heading, name] = arguments;
     const title = [...document.querySelectorAll('.page-index > .index-page-block-title')].find((h) => h.firstChild.textContent === heading);
     const card = [...title.nextElementSibling.querySelectorAll('.index-block-content-element')]
       .find((c) => c.querySelector('.index-block-content-element-info-title').textContent === name);
     return card ? card.querySelector('.index-block-content-element-image') : null;`,
    [listHeading, name],
  );
  assert.ok(picture, `a card "${name}" in "${listHeading}"`);
  await picture.click();
}

const cacheFile = (folders, name) => join(folders.XDG_DATA_HOME, 'net.velmora.papp', 'cache', name);

desktop.test('the home page shows two rows of cards per list for the window width, and more once widened', async (app) => {
  const { session } = app;
  await signInWithSession(session, desktop.service);
  assert.equal(await innerWidth(session), 1024);

  const lists = await waitForHomeCards(session, 6, { busy: false });
  assert.deepEqual(lists.map((l) => l.heading), HEADINGS);
  const asked = (await desktop.service.requests('?path=/api/anime/filter')).filter((r) => r.method === 'GET');
  assert.deepEqual(asked.map((r) => r.query).sort(), [
    '?size=15&page=0&in_rotate=true',
    '?size=15&page=0&score_start=7&status=ongoing&kind=tv',
    '?size=15&page=0&score_start=9',
    '?size=15&page=0&uhd=true',
  ]);
  for (const r of asked) assert.match(r.headers.authorization ?? '', /^Bearer at\./, 'requests carry the session');
  // Two rows of three cards at this width.
  const tops = await session.executeScript(
    "return [...document.querySelector('.page-index .index-block-content').children].map((c) => Math.round(c.getBoundingClientRect().top));",
  );
  assert.deepEqual(tops.map((t) => t === tops[0]), [true, true, true, false, false, false]);

  await resizeWindow(app, 1920, 900);
  await waitUntil(async () => (await innerWidth(session)) === 1920, { message: 'the page to be 1920 wide' });
  const wide = await waitForHomeCards(session, 10);
  assert.deepEqual(wide[0].cards.slice(0, 6), lists[0].cards, 'the same first cards, then more');

  await resizeWindow(app, 1600, 900);
  await waitForHomeCards(session, 8);
});

desktop.test('lists cached by an earlier run show at once while the service is slow', async (first) => {
  const user = await signInWithSession(first.session, desktop.service);
  const loaded = await waitForHomeCards(first.session, 6, { busy: false });
  await waitUntil(() => [0, 1, 2, 3].every((n) => existsSync(cacheFile(first.folders, `home_${n}.json`))), {
    message: 'the four list caches on disk',
  });
  await invoke(first.session, 'plugin:window|close', { label: 'main' }).catch(() => {});
  assert.equal(await first.waitForExit(), 0);
  const kept = first.keep();

  await desktop.service.flip('delay:/api/anime/filter', 60000);
  const second = await launchApp({ display: desktop.display, reuse: kept });
  try {
    await reopenSignedIn(second.session, user);
    // Every list still waits for the service (spinner), yet shows the cached cards.
    const shown = await waitForHomeCards(second.session, 6, { busy: true });
    assert.deepEqual(shown.map((l) => l.cards), loaded.map((l) => l.cards));
  } finally {
    await second.close();
    removeRunDir(kept.dir);
  }
});

desktop.test('a card opens its title page: tinted background, episodes, and the saved position on the button', async ({ session }) => {
  await signInWithSession(session, desktop.service);
  await waitForHomeCards(session, 6, { busy: false });
  await clickCardPicture(session, 'Лучшее', 'Песнь северного маяка');

  await waitUntil(
    async () => (await session.executeScript("return document.querySelector('.title-content-title')?.textContent;")) === 'Песнь северного маяка',
    { timeout: 15000, message: 'the title page of the card' },
  );
  assert.deepEqual((await storeState(session)).pageProps, { id: 5 });

  // The poster's colour came through the CORS proxy: pixels readable, so not black.
  const tint = await waitUntil(
    () => session.executeScript("return document.querySelector('.immersive-list-bg').style.background || null;"),
    { timeout: 15000, message: 'the tinted background' },
  );
  const [r, g, b] = /linear-gradient\(rgb\((\d+), (\d+), (\d+)\) 36%/.exec(tint).slice(1).map(Number);
  assert.ok(r + g + b > 0, `the tint ${tint} is a colour read from the poster`);
  const proxied = await desktop.service.requests('?path=/cors/*');
  assert.ok(proxied.some((q) => q.method === 'GET' && q.path.endsWith('/media/posters/5.jpg')), 'the poster went through the proxy');

  const episodes = await waitUntil(
    async () => {
      const rows = await session.executeScript(
        "return [...document.querySelectorAll('.immersive-list-anime-page-episodes-episode-title')].map((t) => t.textContent);",
      );
      return rows.length > 0 && rows;
    },
    { message: 'the episode rows' },
  );
  assert.equal(episodes.length, 12);
  assert.equal(episodes[2], '3 эпизод');

  const button = await waitUntil(
    async () => {
      const text = await session.executeScript("return document.querySelector('.watch_button')?.textContent;");
      return text === '3 эп. (01:05)' && (await session.findElement('.watch_button'));
    },
    { message: 'the resume button with the saved position' },
  );
  await button.click();
  await waitUntil(async () => (await storeState(session)).currentPageLoading === 'player', { message: 'the player page' });
  assert.deepEqual((await storeState(session)).pageProps, { id: 5, watch_save: { animeId: 5, episode: 3, time: 65 } });
});

desktop.test('a banned title shows the notice for RU and the buttons for DE', async ({ session }) => {
  await signInWithSession(session, desktop.service);
  for (const [country, notice] of [['RU', true], ['DE', false]]) {
    // The switch covers a root that fetches the connection information itself.
    await desktop.service.flip('connection:country', country);
    await dispatch(session, 'common/setInternetInfo', { country, city: '', ip: '127.0.0.1' });
    await openTitleById(session, 6);
    const row = await waitUntil(
      async () => {
        const r = await session.executeScript(
          "return [...document.querySelector('.horizontal_buttons').children].map((c) => c.className + ':' + c.textContent);",
        );
        return (notice ? r[0]?.startsWith('ban_alert') : r.length === 2) && r;
      },
      { message: `the buttons row for ${country}` },
    );
    assert.equal((await storeState(session)).internetInfo.country, country);
    if (notice) assert.deepEqual(row, ['ban_alert:Данное аниме недоступно для просмотра в России и странах СНГ']);
    else assert.deepEqual(row, ['watch_button:Смотреть', 'watch_button2:Открыть на сайте']);
  }
});

desktop.test('the search finds a title by part of its name; the opened title comes first in the recent list', async ({ session }) => {
  await signInWithSession(session, desktop.service);
  await waitForHomeCards(session, 6, { busy: false });
  // An earlier title in the recent list, opened from the home page.
  await clickCardPicture(session, 'Лучшее', 'Последний поезд до Аоямы');
  await session.waitForElement('.title-content-title', { timeout: 15000 });

  const openSearch = async () => {
    // Off the bar first: a move to where the pointer already is makes no hover.
    await session.performActions([
      { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [{ type: 'pointerMove', origin: 'viewport', x: 600, y: 400, duration: 0 }] },
    ]);
    await hoverNavigationBar(session);
    const button = await session.executeScript(
      "return [...document.querySelectorAll('.navigation-button')].find((b) => b.textContent.includes('Поиск'));",
    );
    await button.click();
    return session.waitForElement('input.search_input');
  };
  const field = await openSearch();
  await field.click();
  await field.sendKeys('северн');

  const card = await waitUntil(
    () =>
      session.executeScript(
        `const cards = [...document.querySelectorAll('.page-search .index-block-content-element')];
         return cards.find((c) => c.textContent.includes('Песнь северного маяка'))?.querySelector('.index-block-content-element-image') ?? null;`,
      ),
    { timeout: 10000, message: 'the search result' },
  );
  const heading = await session.executeScript("return document.querySelector('.search-page-block-title').firstChild.textContent;");
  assert.equal(heading, 'Поиск "северн":');
  const searches = (await desktop.service.requests('?path=/api/anime/search')).filter((r) => r.method === 'GET');
  assert.deepEqual(searches.map((r) => r.query), [`?keyword=${encodeURIComponent('северн')}&limit=10&page=0`]);

  await card.click();
  await waitUntil(
    async () => (await session.executeScript("return document.querySelector('.title-content-title')?.textContent;")) === 'Песнь северного маяка',
    { timeout: 15000, message: 'the title page of the result' },
  );

  await openSearch();
  const recent = await waitUntil(
    async () => {
      const titles = await session.executeScript(
        "return [...document.querySelectorAll('.search_recent_element_title')].map((t) => t.textContent);",
      );
      return titles.length > 0 && titles;
    },
    { message: 'the recent list' },
  );
  assert.deepEqual(recent, ['Песнь северного маяка', 'Последний поезд до Аоямы']);
});
