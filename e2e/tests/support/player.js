// What the player tests do: open an episode from the title page, read the video element,
// press keys, use the controls as a person does.
import { waitUntil } from '../../lib/webdriver.js';
import { openTitleById, signInWithSession } from './catalogueSession.js';

/** Signs `username` in, opens title `titleId` and clicks its `index`-th episode. */
export async function openEpisode(session, service, { username = 'mira', titleId = 1, index = 0 } = {}) {
  await signInWithSession(session, service, username);
  await openTitleById(session, titleId);
  const episodes = await waitUntil(
    async () => {
      const found = await session.findElements('.immersive-list-anime-page-episodes-episode');
      return found.length > index && found;
    },
    { timeout: 15000, message: `episode ${index + 1} on the title page` },
  );
  await episodes[index].click();
  await session.waitForElement('.video_container video', { timeout: 15000 });
}

/** What the video element and the page show now. */
export function playerState(session) {
  return session.executeScript(`
    const video = document.querySelector('.video_container video');
    const alert = document.querySelector('.player_alert');
    const state = window.__velmoraStore.getState().common.common;
    // The player page's own state: the quality of the stream on the element, when it was
    // loaded for what the page plays now.
    const player = window.__velmoraPlayer ? window.__velmoraPlayer.getState() : null;
    const current = player && player.stream && JSON.stringify(player.stream.key) === JSON.stringify(player.key);
    return {
      time: video ? video.currentTime : null,
      paused: video ? video.paused : null,
      volume: video ? video.volume : null,
      alert: alert ? alert.textContent : null,
      alertHidden: alert ? alert.classList.contains('hidden') : null,
      quality: current ? player.stream.option.quality : null,
      translation: state.currentTranslation ? state.currentTranslation.title : null,
      storedVolume: localStorage.getItem('volume'),
    };`);
}

/** The video element as the media pipeline sees it: time, whether it seeks, its ready state and buffered ranges. */
export function mediaState(session) {
  return session.executeScript(`const v = document.querySelector('.video_container video');
    if (!v) return null;
    const ranges = []; for (let i = 0; i < v.buffered.length; i += 1) ranges.push([v.buffered.start(i), v.buffered.end(i)]);
    return { time: v.currentTime, duration: v.duration, paused: v.paused, ended: v.ended, seeking: v.seeking,
      readyState: v.readyState, networkState: v.networkState, buffered: ranges };`);
}

/** `waiting`, with the element's state added to its failure, so that a stuck pipeline shows where it stands. */
export function explainStuck(session, waiting, what) {
  return waiting.catch(async (error) => {
    const state = await mediaState(session).catch((e) => `unreadable: ${e.message}`);
    throw new Error(`${error.message} ${what}: ${JSON.stringify(state)}`);
  });
}

/** Waits until the video plays past `seconds`; resolves with the state then. */
export function waitForPlayback(session, { past = 1, timeout = 20000 } = {}) {
  return waitUntil(
    async () => {
      const state = await playerState(session);
      return state.time > past && !state.paused && state;
    },
    { timeout, message: `the video to play past ${past} s` },
  );
}

export function waitForAlert(session, text, { timeout = 20000 } = {}) {
  return waitUntil(
    async () => {
      const state = await playerState(session);
      return state.alert === text && !state.alertHidden && state;
    },
    { timeout, message: `the alert "${text}"` },
  );
}

// WebDriver's codes for the keys the player knows.
const KEYS = { ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Escape: '\uE00C' };

/** Presses and releases one key, as a person does. */
export function pressKey(session, key) {
  const value = KEYS[key] ?? key;
  return session.performActions([
    { type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] },
  ]);
}

/** Moves the pointer over the page so that the controls show. */
export async function showControls(session) {
  const page = await session.findElement('.video_container');
  await session.performActions([
    {
      type: 'pointer',
      id: 'mouse',
      parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', origin: page, x: 10, y: 10, duration: 0 },
        { type: 'pointerMove', origin: page, x: 0, y: 0, duration: 50 },
      ],
    },
  ]);
}

/** Clicks the element matching `css` whose text is `text`. */
export async function clickText(session, css, text) {
  const element = await waitUntil(
    () =>
      session.executeScript(
        `const [css, text] = arguments;
         return [...document.querySelectorAll(css)].find((e) => e.textContent.trim().includes(text)) ?? null;`,
        [css, text],
      ),
    { message: `"${text}" in ${css}` },
  );
  // Entries of the menu's lists may sit below the fold of their scrolling panel.
  await session.executeScript('arguments[0].scrollIntoView({ block: "center" });', [element]);
  await element.click();
}

// A click anywhere outside an open panel lands on the menu's close layer, as a person's does.
async function closeMenu(session) {
  const [layer] = await session.findElements('.video_obj_close');
  if (layer) await layer.click();
}

/** Opens the settings menu's quality panel and picks the entry labelled `label` ("720p"). */
export async function pickQuality(session, label) {
  await showControls(session);
  await closeMenu(session);
  await (await session.findElement('.settings_button')).click();
  await clickText(session, '.video_obj_content .button', 'Качество');
  await clickText(session, '.qua_button', label);
}

/** Opens the translation panel and picks `title`. */
export async function pickTranslation(session, title) {
  await showControls(session);
  await closeMenu(session);
  await clickText(session, '.bottom_row_episodes', 'Озвучки');
  await clickText(session, '.episode_button_info_title', title);
}

/**
 * What the quality panel offers now: the label of each entry with " *" when it is marked
 * active, or null while a loader stands in for the options. The panel is closed again.
 */
export async function offeredQualities(session) {
  await showControls(session);
  await closeMenu(session);
  await (await session.findElement('.settings_button')).click();
  await clickText(session, '.video_obj_content .button', 'Качество');
  const offered = await session.executeScript(`
    const content = document.querySelector('.video_obj_content');
    if (content.querySelector('.loader')) return null;
    return [...content.querySelectorAll('.qua_button')].map((e) => e.querySelector('p').textContent + (e.classList.contains('active') ? ' *' : ''));`);
  await closeMenu(session);
  return offered;
}

/** Where the timeline marks skippable moments: each highlight's left edge, in % of the timeline. */
export function timelineHighlights(session) {
  return session.executeScript("return [...document.querySelectorAll('.ui_timeline_highlight')].map((h) => Math.round(parseFloat(h.style.left) * 10) / 10);");
}

/** Clicks the timeline where it stands for `seconds` of the episode, as a person does. */
export async function clickTimelineAt(session, seconds) {
  await showControls(session);
  const timeline = await session.findElement('.ui_timeline');
  // A pointer offset from an element is counted from its centre.
  const x = await session.executeScript(
    `const [timeline, seconds] = arguments;
     const video = document.querySelector('.video_container video');
     const width = timeline.getBoundingClientRect().width;
     return Math.round((seconds / video.duration) * width - width / 2);`,
    [timeline, seconds],
  );
  await session.performActions([
    {
      type: 'pointer',
      id: 'mouse',
      parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', origin: timeline, x, y: 0, duration: 0 },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerUp', button: 0 },
      ],
    },
  ]);
}
