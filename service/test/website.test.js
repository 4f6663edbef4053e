import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useTestService } from './helpers.js';
import { websitePath } from '../src/routes/website.js';

const svc = useTestService();

const signInPage = () => `${svc.base}/site/auth/goapp`;

function submit(fields) {
  return fetch(signInPage(), {
    method: 'POST',
    headers: { 'content-type': 'application/x-www-form-urlencoded' },
    body: new URLSearchParams(fields).toString(),
  });
}

const hrefOf = (html) => /<a id="open-app" href="([^"]+)"/.exec(html)?.[1].replace(/&amp;/g, '&');

test('GET shows the sign-in form that posts back to the same page', async () => {
  const res = await fetch(signInPage());
  assert.equal(res.status, 200);
  assert.match(res.headers.get('content-type'), /^text\/html/);
  const html = await res.text();
  assert.match(html, /<form id="sign-in" method="post" action="\/site\/auth\/goapp">/);
  assert.match(html, /name="username"/);
  assert.match(html, /name="password" type="password"/);
});

test('a signed-in demo user gets a velm://auth link with a working token pair', async () => {
  const res = await submit({ username: 'mira', password: 'mira-premium' });
  assert.equal(res.status, 200);
  assert.equal(res.headers.get('cache-control'), 'no-store');
  const link = new URL(hrefOf(await res.text()));
  assert.equal(link.protocol, 'velm:');
  assert.equal(link.host, 'auth');
  assert.deepEqual([...link.searchParams.keys()], ['access', 'refresh']);

  const me = await fetch(`${svc.base}/api/users/me`, {
    headers: { authorization: `Bearer ${link.searchParams.get('access')}` },
  });
  assert.equal((await me.json()).username, 'mira');
  const renewed = await fetch(`${svc.base}/api/users/auth/access`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ refreshToken: link.searchParams.get('refresh') }),
  });
  assert.equal(renewed.status, 201);
});

test('wrong credentials show the form again with the name kept (escaped) and no link', async () => {
  const res = await submit({ username: 'demo"<b>', password: 'wrong' });
  assert.equal(res.status, 401);
  const html = await res.text();
  assert.equal(hrefOf(html), undefined);
  assert.match(html, /id="sign-in-error"/);
  assert.match(html, /value="demo&quot;&lt;b&gt;"/);
});

test('a body that is no form is refused with 415', async () => {
  const res = await fetch(signInPage(), {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ username: 'demo', password: 'velmora-demo' }),
  });
  assert.equal(res.status, 415);
  assert.match((await res.json()).error, /expected a form/);
});

test('the page sits under the path of the deployment website URL', () => {
  assert.equal(websitePath({ WEBSITE_URL: 'https://site.example.test/' }), '/');
  assert.equal(websitePath({}), '/site/');
});
