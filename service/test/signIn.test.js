import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';
import { findUserByName } from '../src/users/demoUsers.js';

const svc = useTestService();

const post = (path, value) => svc.post(path, value);

async function me(accessToken) {
  const res = await fetch(`${svc.base}/api/users/me`, { headers: { authorization: `Bearer ${accessToken}` } });
  return { status: res.status, body: await res.json() };
}

const outbox = async () => (await (await fetch(`${svc.base}/__test/outbox`)).json()).messages;
const redirect = 'http://127.0.0.1:47380/site/auth/email';

test('the issued-token list names what sign-in and the test route issued', async () => {
  const before = new Set((await (await fetch(`${svc.base}/__test/tokens/issued`)).json()).tokens);
  const signedIn = (await post('/api/app2/auth/login', { username: 'mira', password: 'mira-premium' })).body;
  const minted = (await post('/__test/tokens', { username: 'demo' })).body;
  const after = (await (await fetch(`${svc.base}/__test/tokens/issued`)).json()).tokens.filter((t) => !before.has(t));
  assert.deepEqual(new Set(after), new Set([signedIn.accessToken, signedIn.refreshToken, minted.accessToken, minted.refreshToken]));
});

test('password sign-in gives a working token pair to each demo account', async () => {
  for (const [username, password] of [['demo', 'velmora-demo'], ['mira', 'mira-premium'], ['sora', 'sora-lapsed']]) {
    const { status, body } = await post('/api/app2/auth/login', { username, password });
    assert.equal(status, 201, username);
    assert.deepEqual(Object.keys(body).sort(), ['accessToken', 'refreshToken']);
    assert.deepEqual((await me(body.accessToken)).body, findUserByName(username));
    const renewed = await post('/api/users/auth/access', { refreshToken: body.refreshToken });
    assert.equal(renewed.status, 201, `${username}: the refresh token works`);
  }
});

test('password sign-in refuses wrong credentials with 401 and bad bodies with 400', async () => {
  const cases = [
    [{ username: 'demo', password: 'mira-premium' }, 401, /wrong user name or password/],
    [{ username: 'nobody', password: 'velmora-demo' }, 401, /wrong user name or password/],
    [{ username: 'Demo', password: 'velmora-demo' }, 401, /wrong user name or password/],
    [{ username: 'demo', password: '' }, 400, /"password" must be a non-empty text/],
    [{ password: 'velmora-demo' }, 400, /"username" must be a non-empty text/],
    [{ username: 'demo', password: 12345 }, 400, /"password"/],
    [['demo', 'velmora-demo'], 400, /expected a JSON object/],
    ['not json', 400, /not valid JSON/],
  ];
  for (const [body, status, reason] of cases) {
    const answer = await post('/api/app2/auth/login', body);
    assert.equal(answer.status, status, JSON.stringify(body));
    assert.match(answer.body.error, reason, JSON.stringify(body));
    assert.equal('accessToken' in answer.body, false);
  }
});

test('e-mail sign-in: the sent code signs its user in exactly once', async () => {
  const sent = await post('/api/app2/auth/email/send', { redirect, email: 'Mira@Velmora.test' });
  assert.deepEqual(sent, { status: 200, body: { sent: true } });

  const [message, ...others] = await outbox();
  assert.deepEqual(others, []);
  assert.equal(message.to, 'Mira@Velmora.test');
  assert.equal(message.username, 'mira');
  assert.equal(message.redirect, redirect);
  assert.match(message.code, /^\d{6}$/);

  const signedIn = await post('/api/app2/auth/email/login', { code: message.code });
  assert.equal(signedIn.status, 201);
  assert.equal((await me(signedIn.body.accessToken)).body.username, 'mira');

  const again = await post('/api/app2/auth/email/login', { code: message.code });
  assert.equal(again.status, 401);
  assert.match(again.body.error, /not known, already used or expired/);
});

test('e-mail sign-in refuses unknown addresses, unknown codes and bad bodies', async () => {
  const cases = [
    ['/api/app2/auth/email/send', { redirect, email: 'stranger@velmora.test' }, 404, /no account/],
    ['/api/app2/auth/email/send', { redirect, email: 'demo@elsewhere.test' }, 404, /no account/],
    ['/api/app2/auth/email/send', { redirect, email: 'demo' }, 404, /no account/],
    ['/api/app2/auth/email/send', { email: 'demo@velmora.test' }, 400, /"redirect"/],
    ['/api/app2/auth/email/send', { redirect, email: '' }, 400, /"email"/],
    ['/api/app2/auth/email/login', { code: '000000' }, 401, /not known/],
    ['/api/app2/auth/email/login', { code: 123456 }, 400, /"code"/],
    ['/api/app2/auth/email/login', {}, 400, /"code"/],
  ];
  for (const [path, body, status, reason] of cases) {
    const answer = await post(path, body);
    assert.equal(answer.status, status, `${path} ${JSON.stringify(body)}`);
    assert.match(answer.body.error, reason, `${path} ${JSON.stringify(body)}`);
  }
  assert.deepEqual(await outbox(), [], 'nothing was sent');
});

test('a reset forgets sent codes and empties the outbox', async () => {
  await post('/api/app2/auth/email/send', { redirect, email: 'demo@velmora.test' });
  const [{ code }] = await outbox();
  await svc.reset();
  assert.deepEqual(await outbox(), []);
  assert.equal((await post('/api/app2/auth/email/login', { code })).status, 401);
});
