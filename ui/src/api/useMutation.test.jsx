import { act, renderHook } from '@testing-library/react';
import { StrictMode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../test/deferred.js';
import { ApiError } from './apiError.js';
import { serviceConnection } from './connection.js';
import { useMutation } from './useMutation.js';

const unreachable = () => new ApiError('Network Error', { method: 'POST', url: 'x' });
const failedWith = (status) => new ApiError(`Request failed with status code ${status}`, { method: 'POST', url: 'x', status });

function mutation(write) {
  return renderHook(() => useMutation(write), { wrapper: StrictMode });
}

beforeEach(() => {
  // The service is reachable at the start of each test.
  serviceConnection.answered();
});

describe('useMutation', () => {
  it('sends once per send, busy until the answer, then keeps the data', async () => {
    const answer = deferred();
    const write = vi.fn(() => answer.promise);
    const { result } = mutation(write);
    expect(result.current).toMatchObject({ busy: false, done: false });
    expect(write).not.toHaveBeenCalled();

    let sent;
    act(() => {
      sent = result.current.send('abcdefgh');
    });
    expect(result.current).toMatchObject({ busy: true, done: false });
    await act(async () => answer.resolve({ changed: true }));
    await expect(sent).resolves.toEqual({ ok: true, data: { changed: true } });
    expect(result.current).toMatchObject({ busy: false, done: true, data: { changed: true }, error: undefined });
    expect(write.mock.calls).toEqual([['abcdefgh']]);
  });

  it.each([
    ['no answer', unreachable()],
    ['a 5xx answer', failedWith(503)],
  ])('after a write that failed with %s, the service coming back sends nothing again', async (_, failure) => {
    const write = vi.fn(() => {
      serviceConnection.lost();
      return Promise.reject(failure);
    });
    const { result } = mutation(write);
    let sent;
    await act(async () => {
      sent = await result.current.send('abcdefgh');
    });
    expect(sent).toEqual({ ok: false, error: failure });
    expect(result.current).toMatchObject({ busy: false, done: true, error: failure });

    await act(async () => serviceConnection.answered());
    expect(write).toHaveBeenCalledTimes(1);
    expect(result.current.error).toBe(failure);

    // Only the user sends again.
    write.mockResolvedValueOnce('ok');
    await act(async () => result.current.send('abcdefgh'));
    expect(write).toHaveBeenCalledTimes(2);
    expect(result.current).toMatchObject({ done: true, data: 'ok', error: undefined });
  });

  it('shows the outcome of the latest send only, and nothing after the component went', async () => {
    const first = deferred();
    const second = deferred();
    const write = vi.fn().mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise);
    const { result, unmount } = mutation(write);
    act(() => {
      result.current.send(1);
      result.current.send(2);
    });
    await act(async () => first.resolve('first'));
    expect(result.current).toMatchObject({ busy: true, done: false });
    await act(async () => second.reject(failedWith(409)));
    expect(result.current).toMatchObject({ done: true, error: failedWith(409) });

    const late = deferred();
    write.mockReturnValueOnce(late.promise);
    let sent;
    act(() => {
      sent = result.current.send(3);
    });
    unmount();
    late.resolve('late');
    await expect(sent).resolves.toEqual({ ok: true, data: 'late' });
  });
});
