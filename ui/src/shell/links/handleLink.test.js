import { describe, expect, it, vi } from 'vitest';
import { readCookie } from '../../api/sessionCookies.js';
import { handleLink, linkForLog } from './handleLink.js';

function route(payload) {
  const dispatched = [];
  const restoreSession = vi.fn();
  handleLink(payload, { dispatch: (action) => dispatched.push([action.type, action.payload]), restoreSession });
  return { dispatched, restoreSession, cookies: { access: readCookie('access'), refresh: readCookie('refresh') } };
}

const none = { access: undefined, refresh: undefined };

describe('handleLink', () => {
  // payload -> [actions dispatched, session restored, cookies afterwards]
  it.each([
    ['a sign-in link', ['velm://auth?access=at.1&refresh=rt.1'], [], true, { access: 'at.1', refresh: 'rt.1' }],
    ['a sign-in link with only access', ['velm://auth?access=at.1'], [], false, none],
    ['a sign-in link with only refresh', ['velm://auth?refresh=rt.1'], [], false, none],
    ['a sign-in link with an empty access', ['velm://auth?access=&refresh=rt.1'], [], false, none],
    [
      'a link naming both "auth" and "anime"',
      ['velm://anime?id=5&access=at.2&refresh=rt.2&from=auth'],
      [],
      true,
      { access: 'at.2', refresh: 'rt.2' },
    ],
    ['"auth" anywhere wins over "profile"', ['velm://profile?username=author'], [], false, none],
    [
      'a profile link',
      ['velm://profile?username=mira'],
      [['common/setPageProps', { username: 'mira' }], ['common/setPage', 'profile']],
      false,
      none,
    ],
    [
      'a profile link without a name',
      ['velm://profile'],
      [['common/setPageProps', { username: '' }], ['common/setPage', 'profile']],
      false,
      none,
    ],
    [
      'a title link',
      ['velm://anime?id=42'],
      [['common/setPageProps', { id: 42 }], ['common/setPage', 'anime']],
      false,
      none,
    ],
    [
      'a title link without an id',
      ['velm://anime'],
      [['common/setPageProps', { id: 0 }], ['common/setPage', 'anime']],
      false,
      none,
    ],
    [
      'a title link whose id is no number',
      ['velm://anime?id=abc'],
      [['common/setPageProps', { id: NaN }], ['common/setPage', 'anime']],
      false,
      none,
    ],
    ['a link of another kind', ['velm://settings?x=1'], [], false, none],
    ['a text that is no URL', ['anime auth profile'], [], false, none],
    ['an empty list', [], [], false, none],
    ['a bare text payload', 'velm://anime?id=7', [['common/setPageProps', { id: 7 }], ['common/setPage', 'anime']], false, none],
  ])('%s', (_, payload, actions, restored, cookies) => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const result = route(payload);
    expect(result.dispatched).toEqual(actions);
    expect(result.restoreSession).toHaveBeenCalledTimes(restored ? 1 : 0);
    expect(result.cookies).toEqual(cookies);
  });

  it('stores the tokens before the session restore starts', () => {
    vi.spyOn(console, 'log').mockImplementation(() => {});
    let seen;
    handleLink(['velm://auth?access=at.3&refresh=rt.3'], {
      dispatch: () => {},
      restoreSession: () => {
        seen = readCookie('access');
      },
    });
    expect(seen).toBe('at.3');
  });

  it('logs every delivery without its query, so tokens never reach the console', () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => {});
    for (const link of ['velm://auth?access=at.secret&refresh=rt.secret', 'velm://auth#access=at.secret', 'not a link']) {
      route([link]);
    }
    expect(log.mock.calls).toEqual([
      ['Deep link opened:', 'velm://auth'],
      ['Deep link opened:', 'velm://auth'],
      ['Deep link opened:', 'not a link'],
    ]);
  });

  it.each([
    ['velm://anime?id=1', 'velm://anime'],
    ['velm://profile', 'velm://profile'],
    ['velm://a/b?c#d', 'velm://a/b'],
    ['', ''],
  ])('linkForLog(%j) is %j', (link, logged) => {
    expect(linkForLog(link)).toBe(logged);
  });
});
