// Every screen at the window's start size (1024 × 650), the player in narrow windows and the
// home page at a scale factor of 2: each saved to e2e/artifacts/screens/ for people to look
// at, and its key metrics read from the page's boxes and computed styles.
import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { largeScreenSize } from '../lib/display.js';
import { hoverNavigationBar } from '../lib/ui.js';
import { waitUntil } from '../lib/webdriver.js';
import { inFrame, measure, near, openNarrowFrame, saveScreen, settled } from '../lib/screens.js';
import { dispatch, openTitleById, signInWithSession, waitForHomeCards } from './support/catalogueSession.js';
import { clickText, openEpisode, showControls, waitForAlert, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true, screen: largeScreenSize });
const WINDOW = { width: 1024, height: 650 };

async function assertFrame(session) {
  const bar = await measure(session, '.titlebar', ['background-color', 'z-index']);
  assert.deepEqual([bar.top, bar.height, bar.width], [0, 28, WINDOW.width], 'title bar: full width, 28 high');
  assert.equal(bar.style['background-color'], 'rgb(25, 25, 25)');
  const nav = await measure(session, '.navigation');
  assert.deepEqual([nav.left, nav.top, nav.width, nav.bottom], [0, 28, 50, WINDOW.height], 'navigation: 50 wide under the title bar');
  const page = await measure(session, '.page', ['border-top-left-radius', 'border-bottom-left-radius', 'background-color']);
  assert.deepEqual([page.left, page.top, page.right, page.bottom], [50, 28, WINDOW.width, WINDOW.height], 'the page fills the rest');
  assert.deepEqual(
    [page.style['border-top-left-radius'], page.style['border-bottom-left-radius'], page.style['background-color']],
    ['18px', '18px', 'rgb(32, 32, 32)'],
  );
}

// No two of these boxes overlap: the controls of a row must each keep their own place.
async function assertApart(session, css, { frame = null } = {}) {
  const boxes = await session.executeScript(
    `const [css, frame] = arguments;
     const doc = frame ? document.querySelector(frame).contentDocument : document;
     return [...doc.querySelectorAll(css)].filter((e) => e.getClientRects().length > 0).map((e) => {
       const r = e.getBoundingClientRect();
       return { text: e.textContent.trim().slice(0, 20), left: r.left, right: r.right, top: r.top, bottom: r.bottom };
     });`,
    [css, frame],
  );
  assert.ok(boxes.length > 1, `several "${css}" to compare`);
  for (const [i, a] of boxes.entries()) {
    for (const b of boxes.slice(i + 1)) {
      const overlap = a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
      assert.ok(!overlap, `"${a.text}" and "${b.text}" overlap: ${JSON.stringify([a, b])}`);
    }
  }
}

// Every entry of the quality panel is drawn whole (its label and each tag inside it, none
// under the next entry; scrolling the panel brings each into view) and the playing one
// stands out: its label bold, a bar at its side, a look no other entry has.
async function assertQualityEntries(session, { frame = null } = {}) {
  const entries = await session.executeScript(
    `const [frame] = arguments;
     const doc = frame ? document.querySelector(frame).contentDocument : document;
     return [...doc.querySelectorAll('.qua_button')].map((entry) => {
       const box = (e) => { const r = e.getBoundingClientRect(); return { top: r.top, bottom: r.bottom, left: r.left, right: r.right }; };
       const style = getComputedStyle(entry);
       return {
         text: entry.textContent, active: entry.classList.contains('active'), ...box(entry),
         clipped: entry.scrollHeight > entry.clientHeight + 0.5 || entry.scrollWidth > entry.clientWidth + 0.5,
         tags: [...entry.querySelectorAll('.tags p')].map((t) => ({ text: t.textContent, ...box(t), cut: t.scrollWidth > t.clientWidth + 0.5 })),
         look: style.backgroundColor + ' / ' + style.boxShadow,
         bar: style.boxShadow !== 'none',
         weight: Number(getComputedStyle(entry.querySelector('p')).fontWeight),
       };
     });`,
    [frame],
  );
  assert.ok(entries.length >= 3, 'the quality entries');
  for (const [i, entry] of entries.entries()) {
    assert.ok(!entry.clipped, `"${entry.text}" is drawn whole: ${JSON.stringify(entry)}`);
    for (const tag of entry.tags) {
      const inside = tag.top >= entry.top - 0.5 && tag.bottom <= entry.bottom + 0.5 && tag.left >= entry.left - 0.5 && tag.right <= entry.right + 0.5;
      assert.ok(inside && !tag.cut, `the tag "${tag.text}" can be read inside "${entry.text}"`);
    }
    if (i > 0) assert.ok(entry.top >= entries[i - 1].bottom - 0.5, `"${entry.text}" starts below "${entries[i - 1].text}"`);
  }
  const active = entries.filter((e) => e.active);
  assert.ok(active.length >= 1, 'an entry is marked as playing');
  for (const entry of active) {
    assert.ok(entry.bar && entry.weight >= 600, `"${entry.text}" stands out: ${entry.look}, weight ${entry.weight}`);
    assert.ok(!entries.some((other) => !other.active && other.look === entry.look), 'no other entry looks like the playing one');
  }
}

// The icon font is served: however late its stylesheet arrives (as at a first start), the
// icons end up drawn by it rather than shown as their names.
async function iconFontInUse(session) {
  await waitUntil(() => session.executeScript("return !document.documentElement.classList.contains('icon-font-missing');"), {
    timeout: 10000,
    message: 'the icon font in use',
  });
}

desktop.test('login screen', async ({ session }) => {
  await session.waitForElement('.auth_container .auth-enter-button', { timeout: 20000 });
  await iconFontInUse(session);
  // The form grows in 1.5 s after the start, over 0.65 s.
  await waitUntil(async () => (await measure(session, '.auth_container_2', ['opacity'])).style.opacity === '1', {
    message: 'the form to grow in',
  });
  await settled(session, '.auth_container_2');
  const size = await saveScreen(session, 'login');
  assert.deepEqual(size, WINDOW);

  const logo = await measure(session, '.auth_container .logo', ['scale']);
  assert.equal(logo.style.scale, '0.3', 'the logo is shown at 0.3');
  const heading = await measure(session, '.auth_text', ['font-size', 'font-weight']);
  assert.deepEqual([heading.style['font-size'], heading.style['font-weight']], ['36px', '600']);
  assert.ok(heading.width <= 700);
  const enter = await measure(session, '.auth-enter-button', ['background-color', 'color', 'border-radius']);
  assert.ok(enter.width <= 300 && enter.width > 250, `"Войти" spans the form (${enter.width})`);
  assert.deepEqual(
    [enter.style['background-color'], enter.style.color, enter.style['border-radius']],
    ['rgb(255, 74, 106)', 'rgb(0, 0, 0)', '50px'],
  );
  // The screen is framed in the middle of the window, under the title bar.
  const screen = await measure(session, '.auth_container');
  assert.ok(screen.top >= 28 && screen.bottom <= WINDOW.height, `inside the window: ${JSON.stringify(screen)}`);
  assert.ok(near((screen.left + screen.right) / 2, WINDOW.width / 2, 1), 'centred');
});

desktop.test('home page: frame, navigation on hover, cards', async ({ session }) => {
  await signInWithSession(session, desktop.service, 'mira');
  await waitForHomeCards(session, 6, { busy: false });
  await iconFontInUse(session);
  await assertFrame(session);
  await saveScreen(session, 'home');

  // At 1024 wide a card is a third of the row minus 10, its picture 16:9 and rounded 24.
  const row = await measure(session, '.index-block-content');
  const card = await measure(session, '.index-block-content-element');
  assert.ok(near(card.width, row.width / 3 - 10), `card ${card.width} in a row of ${row.width}`);
  const picture = await measure(session, '.index-block-content-element-image', ['border-top-left-radius']);
  assert.ok(near(picture.width / picture.height, 16 / 9, 0.01), `picture ${picture.width} × ${picture.height}`);
  assert.equal(picture.style['border-top-left-radius'], '24px');
  const info = await measure(session, '.index-block-content-element-info', ['background-color']);
  assert.ok(near(info.top - picture.bottom, 6), 'the text box 6 under the picture');

  await hoverNavigationBar(session);
  const nav = await settled(session, '.navigation', ['border-top-right-radius']);
  assert.equal(nav.width, 255, 'the bar widens to 255 under the pointer');
  assert.equal(nav.style['border-top-right-radius'], '12px');
  const active = await measure(session, '.navigation-button.active', ['background-color', 'color']);
  assert.deepEqual([active.style['background-color'], active.style.color], ['rgb(255, 255, 255)', 'rgb(0, 0, 0)']);
  await saveScreen(session, 'home-navigation-open');
  await assertApart(session, '.navigation-button');
});

desktop.test('title page', async ({ session }) => {
  await signInWithSession(session, desktop.service, 'mira');
  await openTitleById(session, 1);
  await session.waitForElement('.immersive-list-anime-page-episodes-episode', { timeout: 15000 });
  await settled(session, '.immersive-list-anime-poster');
  await saveScreen(session, 'title');

  const poster = await measure(session, '.immersive-list-anime-poster', ['border-top-left-radius']);
  assert.equal(poster.width, 200);
  assert.ok(near(poster.width / poster.height, 3 / 4, 0.01));
  const name = await measure(session, '.title-content-title', ['font-size', 'white-space', 'text-overflow']);
  assert.ok(near(parseFloat(name.style['font-size']), 3.3 * 16, 0.01), `3.3rem (${name.style['font-size']})`);
  assert.deepEqual([name.style['white-space'], name.style['text-overflow']], ['nowrap', 'ellipsis']);
  assert.ok(name.right <= WINDOW.width, 'the name ends inside the window');
  await assertApart(session, '.horizontal_buttons > *');
});

desktop.test('search page with results', async ({ session }) => {
  await signInWithSession(session, desktop.service, 'mira');
  await dispatch(session, 'common/setPage', 'search');
  const field = await session.waitForElement('.search_input', { timeout: 15000 });
  await field.sendKeys('а');
  await waitUntil(async () => (await session.findElements('.page-search .index-block-content-element')).length > 0, {
    timeout: 15000,
    message: 'search results',
  });
  await settled(session, '.page-search .index-block-content');
  await saveScreen(session, 'search');

  const input = await measure(session, '.search_input', ['background-color', 'padding-top', 'padding-left', 'border-top-left-radius']);
  const block = await measure(session, '.page-search');
  assert.ok(near(input.width, (block.width - 70) * 0.7, 1), `the field is 70 % wide (${input.width})`);
  assert.deepEqual(
    [input.style['background-color'], input.style['padding-top'], input.style['padding-left']],
    ['rgb(17, 17, 17)', '14px', '22px'],
  );
});

desktop.test('friends page', async ({ session }) => {
  await signInWithSession(session, desktop.service, 'mira');
  await dispatch(session, 'common/setPage', 'friends');
  await session.waitForElement('.friends-block-element', { timeout: 15000 });
  await settled(session, '.friends-block-split-page');
  await saveScreen(session, 'friends');

  const split = await measure(session, '.friends-block-split-page');
  const list = await measure(session, '.friends-block-content', ['padding-right']);
  assert.ok(near(list.width, split.width / 2), 'each list is half wide');
  assert.equal(list.style['padding-right'], '50px');
  const row = await measure(session, '.friends-block-element', ['background-color', 'border-top-left-radius']);
  assert.deepEqual([row.style['background-color'], row.style['border-top-left-radius']], ['rgb(20, 20, 20)', '16px']);
  await assertApart(session, '.friends-block-content');
});

desktop.test('profile page: banner, avatar and the two cards with the Premium date inside', async ({ session }) => {
  await signInWithSession(session, desktop.service, 'mira');
  await dispatch(session, 'common/setPageProps', { username: 'mira' });
  await dispatch(session, 'common/setPage', 'profile');
  await session.waitForElement('.profile-card.sub', { timeout: 15000 });
  await settled(session, '.profile-under-cards-block');
  await saveScreen(session, 'profile');

  const banner = await measure(session, '.profile-banner', ['border-top-left-radius']);
  assert.ok(near(banner.width / banner.height, 4, 0.02) || near(banner.height, WINDOW.height * 0.35, 1), 'banner 4:1 up to 35 % of the height');
  assert.equal(banner.style['border-top-left-radius'], '20px');
  const avatar = await measure(session, '.profile-avatar-avatar', ['border-top-width']);
  assert.deepEqual([avatar.width, avatar.style['border-top-width']], [166, '8px'], '150 round with an 8-pixel border');
  assert.ok(near(banner.bottom - avatar.top, 50), 'the avatar overlaps the banner by 50');

  const cards = await session.executeScript(`
    return [...document.querySelectorAll('.profile-card')].map((card) => {
      const c = card.getBoundingClientRect();
      const parts = [...card.querySelectorAll('.profile-card-right, .profile-card-left')].map((p) => {
        const r = p.getBoundingClientRect();
        return { text: p.textContent, left: r.left, right: r.right, scrollWidth: p.scrollWidth, clientWidth: p.clientWidth };
      });
      return { width: c.width, height: c.height, left: c.left, right: c.right, parts };
    });`);
  assert.equal(cards.length, 2);
  for (const card of cards) {
    assert.deepEqual([card.width, card.height], [300, 200], 'cards 300 × 200 at this width');
    for (const part of card.parts) {
      assert.ok(part.left >= card.left + 19.5 && part.right <= card.right - 19.5, `"${part.text}" stays inside its card`);
      assert.ok(part.scrollWidth <= part.clientWidth + 1, `"${part.text}" is not cut`);
    }
  }
  assert.match(cards[1].parts.map((p) => p.text).join(' '), /до \d\d\.\d\d\.\d\d/);
});

desktop.test('settings page', async ({ session }) => {
  await signInWithSession(session, desktop.service, 'mira');
  await dispatch(session, 'common/setPage', 'settings');
  await session.waitForElement('.settings-value-button', { timeout: 15000 });
  await settled(session, '.page-settings');
  await saveScreen(session, 'settings');

  // #878787: the grey one step lighter than the page's #777, so that it reads at 4.5:1 on the block.
  const value = await measure(session, '.value-block', ['font-size', 'font-weight', 'color']);
  assert.deepEqual(value.style, { 'font-size': '14px', 'font-weight': '600', color: 'rgb(135, 135, 135)' });
  const button = await measure(session, '.settings-value-button', ['background-color', 'color', 'border-radius', 'padding-top', 'padding-left']);
  assert.deepEqual(button.style, {
    'background-color': 'rgb(255, 255, 255)',
    color: 'rgb(0, 0, 0)',
    'border-radius': '50px',
    'padding-top': '10px',
    'padding-left': '16px',
  });
  // Text fields are 70 % of their column, wide enough for their placeholders.
  const fields = await session.executeScript(`
    return [...document.querySelectorAll('.settings-value-input')].map((input) => {
      const probe = document.createElement('span');
      const style = getComputedStyle(input);
      probe.style.font = style.font;
      probe.style.whiteSpace = 'pre';
      probe.textContent = input.placeholder;
      document.body.append(probe);
      const text = probe.getBoundingClientRect().width;
      probe.remove();
      const box = input.getBoundingClientRect().width - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      return { placeholder: input.placeholder, width: input.getBoundingClientRect().width,
               column: input.parentElement.getBoundingClientRect().width, text, box };
    });`);
  assert.ok(fields.length >= 3, 'the password and gift-code fields are there');
  for (const f of fields) {
    assert.ok(near(f.width, f.column * 0.7, 1), `"${f.placeholder}": ${f.width} of a ${f.column} column`);
    assert.ok(f.text <= f.box, `"${f.placeholder}" fits its field (${f.text} of ${f.box})`);
  }
});

desktop.test('player: controls, settings menu, quality panel, skip module', async ({ session }) => {
  await openEpisode(session, desktop.service);
  await waitForPlayback(session, { past: 1 });
  await showControls(session);
  await settled(session, '.video_container_space', ['opacity']);
  await saveScreen(session, 'player-controls');

  const page = await measure(session, '.video_container', ['background-color']);
  assert.deepEqual([page.left, page.top, page.width, page.height], [0, 0, WINDOW.width, WINDOW.height]);
  const big = await measure(session, '.f_ui_btn_big:not([style])');
  assert.deepEqual([big.width, big.height], [55, 55]);
  const timeline = await measure(session, '.ui_timeline', ['border-top-left-radius']);
  assert.equal(timeline.height, 4);
  await assertApart(session, '.footer_ui_row:not(.bottom_row) > .group');

  await (await session.findElement('.settings_button')).click();
  // Sizes are the panel's own (its 10 px padding above and below comes on top of the height).
  const menu = await settled(session, '.video_obj', ['width', 'height', 'border-top-left-radius', 'background-color', 'z-index']);
  assert.deepEqual([menu.width, menu.height], [325, 186], 'the menu panel');
  assert.deepEqual([WINDOW.width - menu.right, WINDOW.height - menu.bottom], [15, 140]);
  assert.deepEqual(menu.style, {
    width: '325px',
    height: '166px',
    'border-top-left-radius': '10px',
    'background-color': 'rgba(27, 27, 27, 0.85)',
    'z-index': '130',
  });
  await saveScreen(session, 'player-menu');

  await clickText(session, '.video_obj_content .button', 'Качество');
  const quality = await settled(session, '.video_obj', ['width', 'height']);
  assert.deepEqual(quality.style, { width: '237px', height: '200px' }, 'the quality panel');
  await saveScreen(session, 'player-menu-quality');
  await assertQualityEntries(session);
  await (await session.findElement('.video_obj_close')).click();

  // The opening at 8 s is offered from 6 s on.
  const module = await waitUntil(
    async () => {
      const m = await measure(session, '.skips_module', ['display']);
      return m && m.style.display !== 'none' && m;
    },
    { timeout: 15000, interval: 100, message: 'the skip module' },
  );
  await showControls(session);
  const shown = await settled(session, '.skips_module', ['z-index']);
  assert.equal(WINDOW.width - shown.right, 20);
  assert.equal(shown.style['z-index'], '201', 'above the controls while they show');
  assert.ok(module.height > 30);
  await saveScreen(session, 'player-skip-module');
});

desktop.test('player: the alert line sits 50 under the top, centred', async ({ session }) => {
  await desktop.service.flip('status:/media/hls/1080/seg/*', 404);
  await openEpisode(session, desktop.service);
  await waitForAlert(session, 'Произошла ошибка сети.');
  const alert = await settled(session, '.player_alert', ['background-color', 'color', 'border-top-left-radius', 'z-index']);
  assert.equal(alert.top, 50);
  assert.ok(near((alert.left + alert.right) / 2, WINDOW.width / 2, 1), 'centred');
  assert.ok(alert.width <= 300);
  assert.deepEqual([alert.style['background-color'], alert.style.color, alert.style['z-index']], ['rgb(255, 255, 255)', 'rgb(0, 0, 0)', '999']);
  await saveScreen(session, 'player-alert');
});

// A narrow window: the time display centred over the upper row; at 340 the bottom row's controls go.
const NARROW = [
  { width: 400, bottomRow: true },
  { width: 340, bottomRow: false },
];
for (const { width, bottomRow } of NARROW) {
  desktop.test(`player ${width} px wide`, async ({ session }) => {
    await signInWithSession(session, desktop.service, 'mira');
    const frame = await openNarrowFrame(session, { width, height: WINDOW.height });
    await inFrame(session, `
      const store = window.__velmoraStore;
      store.dispatch({ type: 'common/setCurrentAnime', payload: undefined });
      store.dispatch({ type: 'common/setPageProps', payload: { id: 1 } });
      store.dispatch({ type: 'common/setPage', payload: 'anime' });`);
    await waitUntil(
      () => inFrame(session, "const e = document.querySelector('.immersive-list-anime-page-episodes-episode'); if (e) e.click(); return Boolean(e);"),
      { timeout: 20000, message: 'an episode in the narrow frame' },
    );
    await waitUntil(
      () => inFrame(session, "const v = document.querySelector('.video_container video'); return Boolean(v && v.currentTime > 1 && !v.paused);"),
      { timeout: 25000, message: 'playback in the narrow frame' },
    );
    await inFrame(session, "document.querySelector('.video_container').dispatchEvent(new MouseEvent('mousemove', { bubbles: true, clientX: 20, clientY: 20 }));");
    const options = { frame: '#narrow-frame' };
    await settled(session, '.video_container_space', ['opacity'], options);
    const size = await saveScreen(session, `player-${width}`, { element: frame });
    assert.equal(size.width, width);

    const row = await measure(session, '.footer_ui_row:not(.bottom_row)', [], options);
    const time = await measure(session, '.time_time', ['position'], options);
    assert.equal(time.style.position, 'absolute', 'the time leaves the flow of its group');
    assert.ok(near((time.left + time.right) / 2, width / 2, 1), `time centred (${time.left}–${time.right})`);
    assert.ok(near((time.top + time.bottom) / 2, row.top + 25, 1), 'its centre 25 under the top of its row');
    await assertApart(session, '.footer_ui_row:not(.bottom_row) .f_ui_btn, .footer_ui_row:not(.bottom_row) .time_time', options);
    const shown = await inFrame(session, "return [...document.querySelectorAll('.no350')].filter((e) => e.getClientRects().length > 0).length;");
    if (bottomRow) {
      assert.ok(shown > 0, 'the bottom row keeps its controls');
      // Each control keeps one line and can be brought fully into view (the row scrolls).
      const controls = await inFrame(session, `
        return [...document.querySelectorAll('.bottom_row .no350')].map((e) => {
          e.scrollIntoView({ block: 'nearest', inline: 'nearest' });
          const r = e.getBoundingClientRect();
          const label = e.querySelector('p');
          return { text: e.textContent.trim(), left: r.left, right: r.right,
                   labelHeight: label ? label.getBoundingClientRect().height : 0 };
        });`);
      for (const c of controls) {
        assert.ok(c.left >= -0.5 && c.right <= width + 0.5, `"${c.text}" can be seen whole: ${c.left}–${c.right}`);
        assert.ok(c.labelHeight < 30, `"${c.text}" keeps its label on one line (${c.labelHeight} px high)`);
      }

      // The quality panel of the narrow player scrolls; each of its entries is whole.
      await inFrame(session, `
        document.querySelector('.settings_button').click();
        [...document.querySelectorAll('.video_obj_content .button')].find((e) => e.textContent.includes('Качество')).click();`);
      await settled(session, '.video_obj', ['height'], options);
      await saveScreen(session, `player-${width}-menu-quality`, { element: frame });
      await assertQualityEntries(session, options);
    } else assert.equal(shown, 0, 'the bottom row shows none of its controls');
  });
}

desktop.test('without the web-font service the icons read as their names inside their buttons', async ({ session }) => {
  await signInWithSession(session, desktop.service, 'mira');
  await waitForHomeCards(session, 6, { busy: false });
  await waitUntil(() => session.executeScript("return document.documentElement.classList.contains('icon-font-missing');"), {
    message: 'the page to notice the missing icon font',
  });
  assert.ok((await desktop.service.requests('?path=/fonts/*')).length > 0, 'the fonts were asked for');
  await assertFrame(session);
  await saveScreen(session, 'home-without-fonts');
  await hoverNavigationBar(session);
  await settled(session, '.navigation');
  await saveScreen(session, 'home-without-fonts-navigation-open');

  const icons = await session.executeScript(`
    return [...document.querySelectorAll('.titlebar .material-symbols-rounded, .navigation .material-symbols-rounded')].map((icon) => {
      const box = icon.closest('button') ?? icon.parentElement;
      const i = icon.getBoundingClientRect();
      const b = box.getBoundingClientRect();
      return { text: icon.textContent, font: getComputedStyle(icon).fontFamily, inside: i.left >= b.left - 0.5 && i.right <= b.right + 0.5 && i.top >= b.top - 0.5 && i.bottom <= b.bottom + 0.5 };
    });`);
  assert.ok(icons.length >= 8, 'title bar and navigation icons');
  for (const icon of icons) {
    assert.ok(icon.inside, `"${icon.text}" stays inside its button`);
    assert.doesNotMatch(icon.font, /Material Symbols/, `"${icon.text}" is drawn with the text font`);
  }
  await assertApart(session, '.titlebar-button');
  await assertApart(session, '.navigation-button');
}, { beforeLaunch: () => desktop.service.flip('status:/fonts/*', 503) });

desktop.test(
  'home page at a scale factor of 2',
  async ({ session }) => {
    await signInWithSession(session, desktop.service, 'mira');
    await waitForHomeCards(session, 6, { busy: false });
    assert.equal(await session.executeScript('return window.devicePixelRatio;'), 2);
    await assertFrame(session);
    const size = await saveScreen(session, 'home-scale-2');
    assert.deepEqual(size, { width: WINDOW.width * 2, height: WINDOW.height * 2 }, 'drawn with twice the pixels');
  },
  { env: { GDK_SCALE: '2' } },
);
