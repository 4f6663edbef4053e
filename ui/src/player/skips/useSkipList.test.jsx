import { act, waitFor } from '@testing-library/react';
import { StrictMode } from 'react';
import { Provider } from 'react-redux';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { answerRequests, withStatus } from '../../test/fakeApi.js';
import { deferred } from '../../test/deferred.js';
import { renderWithStore } from '../../test/renderWithStore.jsx';
import { useSkipList } from './useSkipList.js';

const skip = (id, translation, moderated, from = 100 * id) => ({ id, from, to: from + 90, translation, moderated, momentType: 'opening' });
// The answer for episode 1 of title 5, deliberately not in time order.
const LATE_MODERATED = skip(4, 'AniDUB', true, 1300);
const UNMODERATED = skip(2, 'AniDUB', false);
const OTHER = skip(3, 'Светлая гавань', true);
const EARLY_MODERATED = skip(1, 'AniDUB', true, 85);
const ANSWER = [LATE_MODERATED, UNMODERATED, OTHER, EARLY_MODERATED];
const PREVIOUS = [skip(9, 'AniDUB', true)];

function SkipList({ streamKey }) {
  useSkipList(streamKey);
  return null;
}

/** The hook in a store that holds the previous episode's list, for `streamKey`. */
function renderList(streamKey, answers) {
  const api = answerRequests(answers);
  const view = renderWithStore(<SkipList streamKey={streamKey} />, { common: { skips: PREVIOUS } });
  return { ...view, api, skips: () => view.state().skips };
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
  ])('"skips_category" %s: stores the intervals of the translation it allows, in the answer\'s order', async (_, category, expected) => {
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
    ['a refusal', withStatus(500)],
    ['a network failure', new Error('offline')],
  ])('%s empties the list instead of keeping the previous episode\'s', async (_, answer) => {
    const { skips } = renderList([5, 2, 'AniDUB'], { 'skips/find/5/2': answer });
    await waitFor(() => expect(skips()).toEqual([]));
    expect(console.error).toHaveBeenCalledWith('Skips failed to load:', expect.objectContaining({ name: 'ApiError' }));
  });

  it('asks anew for each episode; an answer for one no longer current is dropped', async () => {
    const first = deferred();
    const api = answerRequests({ 'skips/find/5/1': first.promise, 'skips/find/5/2': [skip(7, 'AniDUB', true)] });
    const view = renderWithStore(<SkipList streamKey={[5, 1, 'AniDUB']} />);
    await waitFor(() => expect(api.paths()).toEqual(['skips/find/5/1']));
    view.rerender(
      <StrictMode>
        <Provider store={view.store}>
          <SkipList streamKey={[5, 2, 'AniDUB']} />
        </Provider>
      </StrictMode>,
    );
    await waitFor(() => expect(view.state().skips).toEqual([skip(7, 'AniDUB', true)]));
    first.resolve(ANSWER);
    await act(async () => {});
    expect(view.state().skips).toEqual([skip(7, 'AniDUB', true)]);
    expect(api.paths()).toEqual(['skips/find/5/1', 'skips/find/5/2']);
    expect(console.error).not.toHaveBeenCalled();
  });

  it('asks nothing while nothing plays', async () => {
    const { skips, api } = renderList(null, {});
    await act(async () => {});
    expect(api.paths()).toEqual([]);
    expect(skips()).toBe(PREVIOUS);
  });
});
