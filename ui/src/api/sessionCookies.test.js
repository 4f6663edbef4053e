import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  SESSION_COOKIES,
  clearSessionCookies,
  readCookie,
  storeAccessToken,
  storeTokens,
} from './sessionCookies.js';

const NOW = new Date('2026-03-05T10:00:00Z').getTime();

function recordCookieWrites() {
  const writes = [];
  const descriptor = Object.getOwnPropertyDescriptor(Document.prototype, 'cookie');
  vi.spyOn(document, 'cookie', 'set').mockImplementation((text) => {
    writes.push(text);
    descriptor.set.call(document, text);
  });
  return writes;
}

describe('session cookies', () => {
  afterEach(() => vi.useRealTimers());

  it('storeTokens writes the three cookies with their max-age and no other attribute', () => {
    vi.useFakeTimers({ now: NOW, toFake: ['Date'] });
    const writes = recordCookieWrites();

    storeTokens('at.one', 'rt.one');

    expect(writes).toEqual([
      'access=at.one; max-age=43200',
      'refresh=rt.one; max-age=604800',
      `refreshTime=${NOW}; max-age=518400`,
    ]);
    expect([readCookie('access'), readCookie('refresh'), readCookie('refreshTime')]).toEqual(['at.one', 'rt.one', String(NOW)]);
  });

  it('storeAccessToken rewrites only the access cookie, for 12 hours', () => {
    storeTokens('at.one', 'rt.one');
    const writes = recordCookieWrites();
    storeAccessToken('at.two');
    expect(writes).toEqual(['access=at.two; max-age=43200']);
    expect(readCookie('access')).toBe('at.two');
    expect(readCookie('refresh')).toBe('rt.one');
  });

  it('signing out removes all three', () => {
    storeTokens('at.one', 'rt.one');
    clearSessionCookies();
    expect(document.cookie).toBe('');
    expect(SESSION_COOKIES.map((name) => readCookie(name))).toEqual([undefined, undefined, undefined]);
  });

  it.each([
    ['a name that is only a prefix of another', 'accessX=1; refresh=r', 'access', undefined],
    ['an empty value', 'access=', 'access', undefined],
    ['a value holding "="', 'access=a=b==', 'access', 'a=b=='],
    ['an encoded value', 'access=a%3Bb', 'access', 'a;b'],
    ['a broken escape, kept as written', 'access=50%', 'access', '50%'],
  ])('readCookie with %s', (_, cookies, name, expected) => {
    for (const pair of cookies.split('; ')) document.cookie = `${pair}; max-age=60`;
    expect(readCookie(name)).toBe(expected);
  });

  it('tokens with characters a cookie cannot hold survive the round trip', () => {
    storeTokens('a b;c', 'r,é');
    expect([readCookie('access'), readCookie('refresh')]).toEqual(['a b;c', 'r,é']);
  });

  it.each([
    [undefined, 'rt'],
    ['', 'rt'],
    ['at', null],
    ['at', 5],
  ])('storeTokens(%j, %j) is refused and writes nothing', (access, refresh) => {
    expect(() => storeTokens(access, refresh)).toThrow(TypeError);
    expect(document.cookie).toBe('');
  });
});
