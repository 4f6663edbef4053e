// Every screen for a person using the keyboard or assistive technology: axe-core finds nothing
// beyond the listed contrast findings, which follow from the style's colours; every control a
// mouse can use is reached with Tab and Shift+Tab, shows a focus ring, and has a name in
// Russian rather than an icon's ligature text.
import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { axeViolations, keyboardWalk } from '../lib/axe.js';
import { waitUntil } from '../lib/webdriver.js';
import { dispatch, openTitleById, signInWithSession, waitForHomeCards } from './support/catalogueSession.js';
import { openEpisode, showControls, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true });

// Contrast findings of the style's own colours, kept as they are: [screen, element, colours].
const KEPT_CONTRAST = [];

const kept = (screen, target) => KEPT_CONTRAST.some(([s, css]) => s === screen && target.includes(css));

async function checkScreen(session, screen) {
  const violations = (await axeViolations(session))
    .map((v) => (v.rule === 'color-contrast' ? { ...v, targets: v.targets.filter((t) => !kept(screen, t)) } : v))
    .filter((v) => v.targets.length > 0);
  assert.deepEqual(violations, [], `${screen}: axe-core`);

  const walk = await keyboardWalk(session);
  assert.deepEqual(walk.mouseOnly, [], `${screen}: controls the keyboard cannot reach`);
  const reached = new Set(walk.forward.map((f) => f.id));
  assert.deepEqual(walk.controls.filter((c) => !reached.has(c.id)), [], `${screen}: controls Tab does not reach`);
  const reachedBack = new Set(walk.backward.map((f) => f.id));
  assert.deepEqual(walk.controls.filter((c) => !reachedBack.has(c.id)), [], `${screen}: controls Shift+Tab does not reach`);
  const icons = new Set(walk.icons);
  for (const focused of walk.forward) {
    assert.ok(focused.ring, `${screen}: no focus ring on ${focused.html}`);
    assert.match(focused.name, /[А-Яа-яЁё0-9]/, `${screen}: no Russian name for ${focused.html}`);
    assert.ok(!icons.has(focused.name), `${screen}: an icon's ligature for a name: ${focused.html}`);
  }
}

async function openPage(session, page, props, ready) {
  if (props !== undefined) await dispatch(session, 'common/setPageProps', props);
  await dispatch(session, 'common/setPage', page);
  await session.waitForElement(ready, { timeout: 15000 });
}

desktop.test('login, home, title, search, friends, profile and settings screens', async ({ session }) => {
  await session.waitForElement('.auth_container .auth-enter-button', { timeout: 20000 });
  await waitUntil(() => session.executeScript("return getComputedStyle(document.querySelector('.auth_container_2')).opacity === '1';"), {
    message: 'the login form to grow in',
  });
  await checkScreen(session, 'login');

  await signInWithSession(session, desktop.service, 'mira');
  await waitForHomeCards(session, 6, { busy: false });
  await checkScreen(session, 'home');

  await openTitleById(session, 1);
  await session.waitForElement('.immersive-list-anime-page-episodes-episode', { timeout: 15000 });
  await checkScreen(session, 'title');

  await openPage(session, 'search', undefined, '.page-search .search_input');
  await checkScreen(session, 'search');

  await openPage(session, 'friends', undefined, '.page-friends .friends-block-element');
  await checkScreen(session, 'friends');

  await openPage(session, 'profile', { username: 'mira' }, '.page-profile .profile-card');
  await checkScreen(session, 'profile');

  await openPage(session, 'settings', { username: 'mira' }, '.page-settings');
  await checkScreen(session, 'settings');
}, { timeout: 240000 });

desktop.test('player screen, with its settings menu open', async ({ session }) => {
  await openEpisode(session, desktop.service); // mira: Premium, no dialog over the player
  await waitForPlayback(session, { past: 1 });
  await showControls(session);
  await checkScreen(session, 'player');

  // The menu from the keyboard: Enter on its button opens it, its entries are controls too.
  const settings = await session.findElement('.settings_button');
  await session.executeScript('arguments[0].focus();', [settings]);
  await session.performActions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: '\uE007' }, { type: 'keyUp', value: '\uE007' }] }]);
  await session.waitForElement('.settings.video_obj .video_obj_content.menu', { timeout: 5000 });
  await showControls(session);
  await checkScreen(session, 'player menu');
}, { timeout: 180000 });
