import { describe, expect, it } from 'vitest';
import { WEBSITE_URL } from '../config.js';
import { stubApi } from '../test/fakeApi.js';
import { apiClient } from './apiClient.js';
import { cleanEmailCode, requestEmailCode, signInWithEmailCode, signInWithPassword, tokensOf } from './signIn.js';

describe('cleanEmailCode', () => {
  // The first "L", "l", "R" and "r" go, each at most once; everything else stays.
  it.each([
    ['L123456R', '123456'],
    ['l12r34', '1234'],
    ['LL12', 'L12'],
    ['123456', '123456'],
    ['rRlL9', '9'],
    ['RrRr', 'Rr'],
    ['L 12-34 R', ' 12-34 '],
    ['', ''],
  ])('%j is sent as %j', (typed, sent) => {
    expect(cleanEmailCode(typed)).toBe(sent);
  });
});

describe('tokensOf', () => {
  it.each([
    [{ accessToken: 'a', refreshToken: 'r', extra: 1 }, { accessToken: 'a', refreshToken: 'r' }],
    [{ accessToken: 'a' }, null],
    [{ refreshToken: 'r' }, null],
    [{ accessToken: 'a', refreshToken: '' }, null],
    [{ accessToken: 1, refreshToken: 'r' }, null],
    ['a r', null],
    [null, null],
    [undefined, null],
  ])('%j holds %j', (answer, tokens) => {
    expect(tokensOf(answer)).toEqual(tokens);
  });
});

describe('sign-in requests', () => {
  it('each way posts its body to its path and reads both tokens of the answer', async () => {
    const { requests } = stubApi(apiClient, ({ url }) =>
      url === 'app2/auth/email/send' ? { status: 204 } : { status: 201, data: { accessToken: 'a', refreshToken: 'r' } },
    );

    await expect(signInWithPassword('demo', 'velmora-demo')).resolves.toEqual({ accessToken: 'a', refreshToken: 'r' });
    await expect(requestEmailCode('demo@velmora.test')).resolves.toBeUndefined();
    await expect(signInWithEmailCode('L654321R')).resolves.toEqual({ accessToken: 'a', refreshToken: 'r' });

    expect(requests).toEqual([
      { method: 'POST', url: 'app2/auth/login', body: { username: 'demo', password: 'velmora-demo' } },
      { method: 'POST', url: 'app2/auth/email/send', body: { redirect: `${WEBSITE_URL}auth/email`, email: 'demo@velmora.test' } },
      { method: 'POST', url: 'app2/auth/email/login', body: { code: '654321' } },
    ]);
  });

  it('a refusal rejects, so the screen can show its error line', async () => {
    stubApi(apiClient, () => ({ status: 401, data: { error: 'wrong' } }));
    await expect(signInWithPassword('demo', 'x')).rejects.toMatchObject({ name: 'ApiError', status: 401, cause: { response: { status: 401 } } });
    await expect(requestEmailCode('x@y')).rejects.toMatchObject({ name: 'ApiError', status: 401, cause: { response: { status: 401 } } });
  });
});
