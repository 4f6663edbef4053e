// Opens the player page in a test: a fake host, the fake service API answering `answers`,
// and a store holding title 5 for a subscriber unless `common` says otherwise; `wsRef`
// is the root's events socket reference, absent unless given.
// Needs `vi.mock('hls.js', ...)` with FakeHls in the test file.
import { act, fireEvent } from '@testing-library/react';
import { PlayerPage } from '../pages/player/PlayerPage.jsx';
import { answerRequests } from './fakeApi.js';
import { FakeHls } from './fakeHls.js';
import { installHostFiles } from './hostFiles.js';
import { TITLE_ID, title } from './playerFixtures.js';
import { renderWithStore } from './renderWithStore.jsx';

export function openPlayer({ common = {}, answers = {}, wsRef } = {}) {
  const host = installHostFiles();
  const api = answerRequests(answers);
  const view = renderWithStore(<PlayerPage wsRef={wsRef} />, {
    common: { currentAnime: title(), pageProps: { id: TITLE_ID }, userInfo: { username: 'kai', sub: true }, ...common },
  });
  const video = view.container.querySelector('video');
  return { ...view, host, api, video, sourcePaths: () => api.paths().filter((p) => p.includes('/kodik/additional/')) };
}

/** Every URL handed to an engine instance, in order. */
export const engineUrls = () => FakeHls.instances.flatMap((hls) => hls.loadSource.mock.calls.map(([url]) => url));

/** The element reports its time, as it does while playing: a "timeupdate", after "play" or "pause" when that changed. */
export function report(video, { currentTime, duration, paused }) {
  act(() => {
    const changed = video.paused !== paused;
    video.currentTime = currentTime;
    Object.defineProperty(video, 'duration', { value: duration, configurable: true });
    Object.defineProperty(video, 'paused', { value: paused, configurable: true });
    if (changed) fireEvent(video, new Event(paused ? 'pause' : 'play'));
    fireEvent(video, new Event('timeupdate'));
  });
}

/** Opens the settings menu's quality panel, as a person does. */
function openQualityPanel(container) {
  const open = container.querySelector('.video_obj_close');
  if (open) fireEvent.click(open);
  fireEvent.click(container.querySelector('.settings_button'));
  fireEvent.click([...container.querySelectorAll('.video_obj_content .button')].find((e) => e.textContent.includes('Качество')));
}

/**
 * What the quality panel offers: each entry as "1080p" with " *" when it is marked active,
 * or null while a loader stands in for the options. The panel is closed again.
 */
export function offeredQualities(container) {
  openQualityPanel(container);
  const loading = container.querySelector('.video_obj_content .loader') !== null;
  const entries = [...container.querySelectorAll('.qua_button')].map((e) => `${e.querySelector('p').textContent}${e.classList.contains('active') ? ' *' : ''}`);
  fireEvent.click(container.querySelector('.video_obj_close'));
  return loading ? null : entries;
}

/** Picks the `index`-th entry of the quality panel. */
export function pickQuality(container, index) {
  openQualityPanel(container);
  fireEvent.click(container.querySelectorAll('.qua_button')[index]);
}

/** Releases a key in the window; returns whether its default action was prevented. */
export function releaseKey(key) {
  const event = new KeyboardEvent('keyup', { key, bubbles: true, cancelable: true });
  act(() => {
    window.dispatchEvent(event);
  });
  return event.defaultPrevented;
}
