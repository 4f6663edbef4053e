import { act, render } from '@testing-library/react';
import { StrictMode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { deferred } from '../test/deferred.js';
import { answerRequests, titleRecord } from '../test/fakeApi.js';
import { fetchTitle } from './title.js';
import { ApiError } from './apiError.js';
import { createConnectionWatch, serviceConnection } from './connection.js';
import { sameKey, useReloadWhenBack, useRequest } from './useRequest.js';

/**
 * Renders a component that shows `useRequest(key, run)` (in strict mode, as the app runs).
 * `seen` lists every state rendered, so a test can tell what was ever on screen.
 */
function renderHookedRequest(key, run, options) {
  const seen = [];
  function Shows({ requestKey }) {
    const { data, error, busy } = useRequest(requestKey, run, options);
    seen.push({ data, error: error?.message, busy });
    return null;
  }
  const view = render(
    <StrictMode>
      <Shows requestKey={key} />
    </StrictMode>,
  );
  return {
    seen,
    now: () => seen.at(-1),
    showKey: (next) =>
      view.rerender(
        <StrictMode>
          <Shows requestKey={next} />
        </StrictMode>,
      ),
    unmount: view.unmount,
  };
}

/** A run function whose answers the test gives by hand, one deferred per call. */
function heldRun() {
  const calls = [];
  const run = vi.fn((signal, key) => {
    const answer = deferred();
    calls.push({ key, signal, ...answer });
    return answer.promise;
  });
  return { run, calls };
}

const settle = () => act(async () => {});

describe('useRequest', () => {
  it('a late answer of a superseded key is never shown: A, then B, B answers, then A answers', async () => {
    const { run, calls } = heldRun();
    const page = renderHookedRequest('A', run);
    page.showKey('B');

    expect(calls.map((c) => c.key)).toEqual(['A', 'B']);
    expect(calls[0].signal.aborted).toBe(true);
    expect(calls[1].signal.aborted).toBe(false);

    await act(async () => calls[1].resolve('answer of B'));
    await act(async () => calls[0].resolve('answer of A')); // this run ignored its signal
    await settle();

    expect(page.now()).toEqual({ data: 'answer of B', error: undefined, busy: false });
    expect(page.seen.map((s) => s.data)).not.toContain('answer of A');
  });

  it('against the service: the request of the title left is aborted, the newer title is shown', async () => {
    const titleA = deferred();
    const api = answerRequests({ 'anime/ids?ids=1': titleA.promise, 'anime/ids?ids=2': [titleRecord(2)] });
    const page = renderHookedRequest(1, (signal, id) => fetchTitle(id, { signal }));
    await vi.waitFor(() => expect(api.paths()).toEqual(['anime/ids?ids=1']));

    page.showKey(2);
    await vi.waitFor(() => expect(page.now().data).toEqual(titleRecord(2)));
    titleA.resolve([titleRecord(1)]);
    await settle();

    expect(api.paths()).toEqual(['anime/ids?ids=1', 'anime/ids?ids=2']);
    expect(api.aborted.map((r) => r.url)).toEqual(['anime/ids?ids=1']);
    expect(page.now()).toEqual({ data: titleRecord(2), error: undefined, busy: false });
    expect(page.seen.map((s) => s.data?.id)).not.toContain(1);
  });

  it("strict mode's trial unmount and remount sends one request and does not abort it", async () => {
    const { run, calls } = heldRun();
    const page = renderHookedRequest('A', run);
    await settle();

    expect(run).toHaveBeenCalledTimes(1);
    expect(calls[0].signal.aborted).toBe(false);
    expect(page.now()).toEqual({ data: undefined, error: undefined, busy: true });

    await act(async () => calls[0].resolve('answer of A'));
    expect(page.now()).toEqual({ data: 'answer of A', error: undefined, busy: false });

    page.showKey('A'); // a render with the same key asks nothing
    await settle();
    expect(run).toHaveBeenCalledTimes(1);
  });

  it('unmounting aborts the running request and drops its answer', async () => {
    const { run, calls } = heldRun();
    const page = renderHookedRequest('A', run);
    const renders = page.seen.length;

    page.unmount();
    await settle();
    expect(calls[0].signal.aborted).toBe(true);

    await act(async () => calls[0].resolve('too late'));
    expect(page.seen).toHaveLength(renders);
  });

  it('reports a failure as error, not busy; aborted runs of superseded keys report nothing', async () => {
    const { run, calls } = heldRun();
    const page = renderHookedRequest('A', run);
    page.showKey('B');
    await act(async () => calls[0].reject(new Error('aborted A')));
    expect(page.now()).toEqual({ data: undefined, error: undefined, busy: true });

    await act(async () => calls[1].reject(new Error('Network Error')));
    expect(page.now()).toEqual({ data: undefined, error: 'Network Error', busy: false });
  });

  // key shown -> what run was called with, and the state afterwards
  it.each([
    ['undefined', undefined],
    ['null', null],
  ])('an %s key loads nothing and is not busy', async (_, key) => {
    const { run } = heldRun();
    const page = renderHookedRequest(key, run);
    await settle();
    expect(run).not.toHaveBeenCalled();
    expect(page.now()).toEqual({ data: undefined, error: undefined, busy: false });
  });

  it('an array key starts one request per distinct value, not per render', async () => {
    const { run, calls } = heldRun();
    const page = renderHookedRequest([5, 1, 'AniDUB'], run);
    page.showKey([5, 1, 'AniDUB']);
    page.showKey([5, 2, 'AniDUB']);
    await settle();
    expect(calls.map((c) => c.key)).toEqual([
      [5, 1, 'AniDUB'],
      [5, 2, 'AniDUB'],
    ]);
  });

  it('data belongs to its key: the next key starts empty and busy; with keepData the last data stays', async () => {
    for (const keepData of [false, true]) {
      const { run, calls } = heldRun();
      const page = renderHookedRequest('A', run, { keepData });
      await act(async () => calls[0].resolve('answer of A'));

      page.showKey('B');
      expect(page.now()).toEqual({ data: keepData ? 'answer of A' : undefined, error: undefined, busy: true });
      await act(async () => calls[1].reject(new Error('refused')));
      expect(page.now()).toEqual({ data: keepData ? 'answer of A' : undefined, error: 'refused', busy: false });
      page.unmount();
    }
  });

  it('coming back to a key asks again instead of showing its old answer as current', async () => {
    const { run, calls } = heldRun();
    const page = renderHookedRequest('A', run);
    await act(async () => calls[0].resolve('first answer of A'));
    page.showKey('B');
    page.showKey('A');
    await settle();

    expect(calls.map((c) => c.key)).toEqual(['A', 'B', 'A']);
    expect(page.now()).toEqual({ data: undefined, error: undefined, busy: true });
    await act(async () => calls[2].resolve('second answer of A'));
    expect(page.now().data).toBe('second answer of A');
  });
});

describe('useRequest when the service cannot be reached', () => {
  const noAnswer = () => new ApiError('Network Error', { method: 'GET', url: 'x' });
  const withStatus = (status) => new ApiError(`Request failed with status code ${status}`, { method: 'GET', url: 'x', status });

  function renderWatched(run) {
    const seen = [];
    function Shows() {
      const { data, busy, unreachable } = useRequest('A', run);
      seen.push({ data, busy, unreachable });
      return null;
    }
    render(
      <StrictMode>
        <Shows />
      </StrictMode>,
    );
    return { now: () => seen.at(-1) };
  }

  // The failure the run rejects with -> whether the page is told the service is unreachable.
  it.each([
    ['no answer', true, noAnswer()],
    ['a 500', true, withStatus(500)],
    ['a 503', true, withStatus(503)],
    ['a 404 refusal', false, withStatus(404)],
    ['a 401 refusal', false, withStatus(401)],
    ['an error of the page itself', false, new TypeError('boom')],
  ])('%s: unreachable is %s', async (_, unreachable, failure) => {
    const { run, calls } = heldRun();
    const page = renderWatched(run);
    expect(page.now()).toEqual({ data: undefined, busy: true, unreachable: false });
    await act(async () => calls[0].reject(failure));
    expect(page.now()).toEqual({ data: undefined, busy: false, unreachable });
  });

  it('asks the same key again when the service is back, busy meanwhile, and only then', async () => {
    const { run, calls } = heldRun();
    const page = renderWatched(run);
    serviceConnection.lost();
    await act(async () => calls[0].reject(noAnswer()));
    expect(page.now().unreachable).toBe(true);
    await settle();
    expect(run).toHaveBeenCalledTimes(1); // nothing is retried on its own

    act(() => serviceConnection.answered());
    expect(calls.map((c) => c.key)).toEqual(['A', 'A']);
    expect(page.now()).toEqual({ data: undefined, busy: true, unreachable: false });
    await act(async () => calls[1].resolve('answer of A'));
    expect(page.now()).toEqual({ data: 'answer of A', busy: false, unreachable: false });

    serviceConnection.lost();
    act(() => serviceConnection.answered()); // a settled request is not asked again
    expect(run).toHaveBeenCalledTimes(2);
  });

  it('a refusal is not asked again when the service answers later', async () => {
    const { run, calls } = heldRun();
    renderWatched(run);
    await act(async () => calls[0].reject(withStatus(403)));
    serviceConnection.lost();
    act(() => serviceConnection.answered());
    await settle();
    expect(run).toHaveBeenCalledTimes(1);
  });
});

describe('useReloadWhenBack', () => {
  function Watches({ failedAt, reload, connection }) {
    useReloadWhenBack(failedAt, reload, connection);
    return null;
  }

  it('reloads once per return of the service while a failure stands, at once when it came back before', () => {
    const connection = createConnectionWatch();
    const reload = vi.fn();
    connection.lost();
    const view = render(<Watches failedAt={connection.epoch} reload={reload} connection={connection} />);
    connection.lost(); // still away: nothing
    expect(reload).not.toHaveBeenCalled();
    act(() => connection.answered());
    act(() => connection.answered()); // already back: no second call
    expect(reload).toHaveBeenCalledTimes(1);

    // Without a failure standing, returns reload nothing.
    view.rerender(<Watches failedAt={undefined} reload={reload} connection={connection} />);
    connection.lost();
    const failedAt = connection.epoch;
    act(() => connection.answered());
    expect(reload).toHaveBeenCalledTimes(1);

    // A failure seen before the latest return (the epoch moved on meanwhile) reloads at once.
    view.rerender(<Watches failedAt={failedAt} reload={reload} connection={connection} />);
    expect(reload).toHaveBeenCalledTimes(2);
  });
});

describe('sameKey', () => {
  it.each([
    [1, 1, true],
    ['1', 1, false],
    [Number.NaN, Number.NaN, true],
    [[1, 'a'], [1, 'a'], true],
    [[1, 'a'], [1, 'b'], false],
    [[1], [1, undefined], false],
    [{ id: 1 }, { id: 1 }, false], // records are compared by identity
  ])('%j and %j are the same key: %s', (a, b, same) => {
    expect(sameKey(a, b)).toBe(same);
  });
});
