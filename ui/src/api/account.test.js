import { describe, expect, it } from 'vitest';
import { checkRequest } from '../test/apiCases.js';
import { stubApi } from '../test/fakeApi.js';
import { activateGiftCode, changePassword } from './account.js';
import { apiClient } from './apiClient.js';

describe('account actions', () => {
  it.each([
    [
      'a new password as the member "password"',
      (o) => changePassword('pass word#1', o),
      { method: 'POST', url: 'app2/users/update/password', body: { password: 'pass word#1' } },
    ],
    ['a gift code as the last path segment', (o) => activateGiftCode('VELMORA-PREMIUM-30', o), { method: 'GET', url: 'app2/codes/sub/activate/VELMORA-PREMIUM-30' }],
    [
      'a gift code with characters a path or query would break on, percent-encoded whole',
      (o) => activateGiftCode('a/b?c#d e%', o),
      { method: 'GET', url: 'app2/codes/sub/activate/a%2Fb%3Fc%23d%20e%25' },
    ],
  ])('sends %s', async (_, call, sent) => {
    const answer = { ok: true };
    await checkRequest({ call, sent: [{ body: undefined, ...sent }], answers: { [sent.url]: answer }, result: undefined });
  });

  it.each([[''], ['.'], ['..']])('refuses the gift code %j without sending anything', async (code) => {
    const api = stubApi(apiClient, () => ({ status: 200, data: {} }));
    await expect(activateGiftCode(code)).rejects.toThrow(TypeError);
    expect(api.requests).toEqual([]);
  });

  it.each([
    ['a refused password', () => changePassword('12345678'), 400],
    ['an unknown code', () => activateGiftCode('NOPE'), 404],
    ['a used code', () => activateGiftCode('USED'), 409],
  ])('%s rejects with the status', async (_, call, status) => {
    stubApi(apiClient, () => ({ status, data: { error: 'no' } }));
    await expect(call()).rejects.toMatchObject({ name: 'ApiError', status });
  });
});
