import { act, render, waitFor } from '@testing-library/react';
import { StrictMode, useLayoutEffect } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { answerRequests, withStatus } from '../../test/fakeApi.js';
import { deferred } from '../../test/deferred.js';
import { currentSkips, playerActions } from '../state/playerState.js';
import { createPlayerStore } from '../state/playerStore.js';
import { useSkipList } from './useSkipList.js';

const skip = (id, translation, moderated, from = 100 * id) => ({ id, from, to: from + 90, translation, moderated, momentType: 'opening' });
// The answer for episode 1 of title 5, deliberately not in time order.
const LATE_MODERATED = skip(4, 'AniDUB', true, 1300);
const UNMODERATED = skip(2, 'AniDUB', false);
const OTHER = skip(3, 'Светлая гавань', true);
const EARLY_MODERATED = skip(1, 'AniDUB', true, 85);
const ANSWER = [LATE_MODERATED, UNMODERATED, OTHER, EARLY_MODERATED];

/** The hook for `streamKey`, which the page has made current (as its stream loader does). */
function SkipList({ store, streamKey }) {
  useLayoutEffect(() => store.dispatch(playerActions.keyChanged(streamKey)), [store, streamKey]);
  useSkipList(store, streamKey);
  return null;
}

function renderList(streamKey, answers) {
  const api = answerRequests(answers);
  const store = createPlayerStore({ volume: 75 });
  const view = render(<SkipList store={store} streamKey={streamKey} />, { wrapper: StrictMode });
  const show = (key) => view.rerender(<SkipList store={store} streamKey={key} />);
  return { ...view, api, store, show, skips: () => currentSkips(store.getState()) };
}

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('useSkipList', () => {
  it.each([
    ['absent', null, [LATE_MODERATED, EARLY_MODERATED]],
    ['empty', '', [LATE_MODERATED, EARLY_MODERATED]],
    ['one character', 'a', [LATE_MODERATED, EARLY_MODERATED]],
    ['"verified"', 'verified', [LATE_MODERATED, EARLY_MODERATED]],
    ['"all"', 'all', [LATE_MODERATED, UNMODERATED, EARLY_MODERATED]],
    ['another text', 'moderated', [LATE_MODERATED, UNMODERATED, EARLY_MODERATED]],
    ['"NONE" (not "none")', 'NONE', [LATE_MODERATED, UNMODERATED, EARLY_MODERATED]],
    ['"none"', 'none', []],
  ])('"skips_category" %s: keeps the intervals of the translation it allows, in the answer\'s order', async (_, category, expected) => {
    if (category !== null) localStorage.setItem('skips_category', category);
    const { skips, api } = renderList([5, 1, 'AniDUB'], { 'skips/find/5/1': ANSWER });
    await waitFor(() => expect(skips()).toEqual(expected));
    expect(api.paths()).toEqual(['skips/find/5/1']);
  });

  it('another translation of the same episode gets only its own intervals', async () => {
    localStorage.setItem('skips_category', 'all');
    const { skips } = renderList([5, 1, 'Светлая гавань'], { 'skips/find/5/1': ANSWER });
    await waitFor(() => expect(skips()).toEqual([OTHER]));
  });

  it.each([
    ['a refusal', withStatus(404)],
    ['a network failure', new Error('offline')],
  ])('after %s the new episode has none: the previous episode\'s are gone at once and stay gone', async (_, answer) => {
    const failing = deferred();
    const { skips, show } = renderList([5, 1, 'AniDUB'], { 'skips/find/5/1': ANSWER, 'skips/find/5/2': failing.promise });
    await waitFor(() => expect(skips()).toEqual([LATE_MODERATED, EARLY_MODERATED]));

    show([5, 2, 'AniDUB']);
    expect(skips()).toEqual([]);
    await act(async () => failing.resolve(answer));
    await waitFor(() => expect(console.error).toHaveBeenCalledWith('Skips failed to load:', expect.objectContaining({ name: 'ApiError' })));
    expect(skips()).toEqual([]);
  });

  it('asks anew for each episode; an answer for one no longer current is dropped', async () => {
    const first = deferred();
    const { api, show, skips } = renderList([5, 1, 'AniDUB'], { 'skips/find/5/1': first.promise, 'skips/find/5/2': [skip(7, 'AniDUB', true)] });
    await waitFor(() => expect(api.paths()).toEqual(['skips/find/5/1']));
    show([5, 2, 'AniDUB']);
    await waitFor(() => expect(skips()).toEqual([skip(7, 'AniDUB', true)]));
    first.resolve(ANSWER);
    await act(async () => {});
    expect(skips()).toEqual([skip(7, 'AniDUB', true)]);
    expect(api.paths()).toEqual(['skips/find/5/1', 'skips/find/5/2']);
    expect(console.error).not.toHaveBeenCalled();
  });

  it('asks nothing while nothing plays, and a key that goes leaves none', async () => {
    const { skips, api, show } = renderList([5, 1, 'AniDUB'], { 'skips/find/5/1': ANSWER });
    await waitFor(() => expect(skips()).toHaveLength(2));
    show(null);
    await act(async () => {});
    expect(api.paths()).toEqual(['skips/find/5/1']);
    expect(skips()).toEqual([]);
  });
});
