// Every screen for a person using the keyboard or assistive technology: axe-core finds nothing,
// colour contrast and label-in-name included; every control a mouse can use is reached with Tab
// and Shift+Tab, shows a focus ring, and has a name in Russian rather than an icon's ligature
// text. And every icon shown is drawn as an icon: the
// app asks for its own icons alone, so one it does not list would show as a word.
import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { axeViolations, keyboardWalk } from '../lib/axe.js';
import { iconsDrawnAsWords, waitForIconFont } from '../lib/ui.js';
import { waitUntil } from '../lib/webdriver.js';
import { dispatch, openTitleById, signInWithSession, waitForHomeCards } from './support/catalogueSession.js';
import { openEpisode, showControls, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true });

/** What a screen fails, as lines; every screen is looked at before the test fails, so one run lists all. */
async function screenProblems(session, screen) {
  const problems = [];
  await waitForIconFont(session);
  for (const icon of await iconsDrawnAsWords(session)) problems.push(`${screen}: the icon ${icon} is drawn as a word`);
  for (const v of await axeViolations(session)) {
    v.targets.forEach((target, n) => {
      problems.push(`${screen}: axe ${v.rule} at ${target}: ${(v.summaries[n] ?? v.help).replace(/\s+/g, ' ')}`);
    });
  }

  const walk = await keyboardWalk(session);
  for (const html of walk.mouseOnly) {
    problems.push(`${screen}: a mouse control without a keyboard one: ${html}`);
  }
  const reached = new Set(walk.forward.map((f) => f.id));
  const reachedBack = new Set(walk.backward.map((f) => f.id));
  for (const c of walk.controls) {
    if (!reached.has(c.id)) problems.push(`${screen}: Tab does not reach ${c.html}`);
    if (!reachedBack.has(c.id)) problems.push(`${screen}: Shift+Tab does not reach ${c.html}`);
  }
  const icons = new Set(walk.icons);
  for (const focused of walk.forward) {
    if (!focused.ring) problems.push(`${screen}: no focus ring on ${focused.html}`);
    if (!/[А-Яа-яЁё0-9]/.test(focused.name) || icons.has(focused.name)) {
      problems.push(`${screen}: no Russian name ("${focused.name}") for ${focused.html}`);
    }
  }
  return problems;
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
  const problems = await screenProblems(session, 'login');

  await signInWithSession(session, desktop.service, 'mira');
  await waitForHomeCards(session, 6, { busy: false });
  problems.push(...(await screenProblems(session, 'home')));

  await openTitleById(session, 1);
  await session.waitForElement('.immersive-list-anime-page-episodes-episode', { timeout: 15000 });
  problems.push(...(await screenProblems(session, 'title')));

  await openPage(session, 'search', undefined, '.page-search .search_input');
  problems.push(...(await screenProblems(session, 'search')));

  await openPage(session, 'friends', undefined, '.page-friends .friends-block-element');
  problems.push(...(await screenProblems(session, 'friends')));

  await openPage(session, 'profile', { username: 'mira' }, '.page-profile .profile-card');
  problems.push(...(await screenProblems(session, 'profile')));

  await openPage(session, 'settings', { username: 'mira' }, '.page-settings');
  problems.push(...(await screenProblems(session, 'settings')));
  assert.deepEqual(problems, []);
}, { timeout: 240000 });

desktop.test('player screen, with its settings menu open', async ({ session }) => {
  await openEpisode(session, desktop.service); // mira: Premium, no dialog over the player
  await waitForPlayback(session, { past: 1 });
  await showControls(session);
  const problems = await screenProblems(session, 'player');

  // The menu from the keyboard: Enter on its button opens it, its entries are controls too.
  const settings = await session.findElement('.settings_button');
  await session.executeScript('arguments[0].focus();', [settings]);
  await session.performActions([{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: '\uE007' }, { type: 'keyUp', value: '\uE007' }] }]);
  await session.waitForElement('.settings.video_obj .video_obj_content.menu', { timeout: 5000 });
  await showControls(session);
  problems.push(...(await screenProblems(session, 'player menu')));
  assert.deepEqual(problems, []);
}, { timeout: 180000 });
