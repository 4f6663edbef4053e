import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { useDesktop } from '../lib/fixture.js';
import { launchApp } from '../lib/app.js';
import { waitUntil } from '../lib/webdriver.js';
import { invoke, waitForUi } from '../lib/ui.js';
import { findUserByName } from '../../service/src/users/demoUsers.js';
import { deployment } from '../lib/paths.js';

const desktop = useDesktop({ service: true });

const ERROR = 'Ошибка авторизации. Проверьте данные';
const { WEBSITE_URL } = deployment();

const storeFile = (app, name) => join(app.folders.XDG_DATA_HOME, 'net.velmora.papp', 'cache', name);
const textOf = (session, css) =>
  session.executeScript('return document.querySelector(arguments[0])?.textContent ?? null;', [css]);

// The form block grows in after 1.5 s; a click lands only once it is fully shown.
async function waitForLoginForm(session) {
  await session.waitForElement('.auth_container .auth_container_2', { timeout: 20000 });
  await waitUntil(
    () => session.executeScript(
      "return getComputedStyle(document.querySelector('.auth_container_2')).opacity === '1';",
    ),
    { timeout: 10000, message: 'the login form to grow in' },
  );
}

async function typeInto(session, css, text) {
  const input = await session.findElement(css);
  await input.clear();
  await input.sendKeys(text);
}

desktop.test('a password sign-in against the service shows the home page', async (app) => {
  const { session } = app;
  const svc = desktop.service;
  await waitForUi(session);
  await waitForLoginForm(session);
  assert.equal(await textOf(session, '.auth-enter-button'), 'Войти', 'Linux starts in password mode');

  await typeInto(session, 'input[name="username"]', 'mira');
  await typeInto(session, 'input[name="password"]', 'wrong-password');
  await (await session.findElement('.auth-enter-button')).click();
  await waitUntil(async () => (await textOf(session, '.auth-error')) === ERROR, { message: 'the error line' });
  const cleared = await session.executeScript(
    "return [...document.querySelectorAll('.auth-input-input')].map((i) => i.value);",
  );
  assert.deepEqual(cleared, ['', ''], 'a refusal clears both fields');

  await typeInto(session, 'input[name="username"]', 'mira');
  await typeInto(session, 'input[name="password"]', 'mira-premium');
  await (await session.findElement('.auth-enter-button')).click();

  await session.waitForElement('.page.fs .page-index', { timeout: 20000 });
  assert.equal(await textOf(session, '.nav-user-info-username'), 'mira');
  assert.equal(await session.executeScript("return document.querySelector('.auth_container');"), null);

  const logins = await svc.requests('?path=/api/app2/auth/login');
  assert.deepEqual(
    logins.filter((r) => r.method === 'POST').map((r) => JSON.parse(r.body)),
    [
      { username: 'mira', password: 'wrong-password' },
      { username: 'mira', password: 'mira-premium' },
    ],
  );
  const access = await session.executeScript(
    "return document.cookie.split('; ').find((c) => c.startsWith('access='))?.slice(7) ?? null;",
  );
  assert.ok(access, 'the access cookie is set');
  const me = (await svc.requests('?method=GET&path=/api/users/me'))[0];
  assert.equal(me?.headers.authorization, `Bearer ${decodeURIComponent(access)}`);

  // The fresh record is cached for the next start.
  await waitUntil(() => existsSync(storeFile(app, 'userinfo.json')), { message: 'userinfo.json to be written' });
  assert.deepEqual(JSON.parse(readFileSync(storeFile(app, 'userinfo.json'), 'utf8')), findUserByName('mira'));
});

async function clickButton(session, text) {
  const target = await session.executeScript(
    "return [...document.querySelectorAll('button')].find((b) => b.textContent === arguments[0]) ?? null;",
    [text],
  );
  assert.ok(target, `a button "${text}"`);
  await target.click();
}

desktop.test('an e-mail code sign-in sends the cleaned code and shows the pages', async ({ session }) => {
  const svc = desktop.service;
  await waitForUi(session);
  await waitForLoginForm(session);
  await clickButton(session, 'Вы также можете использовать другие методы авторизации');
  await clickButton(session, 'с Email');

  await typeInto(session, 'input[name="email"]', 'sora@velmora.test');
  await clickButton(session, 'Продолжить');
  const codeField = await session.waitForElement('input[name="password"][placeholder="Код с почты"]');
  const [message] = (await svc.json('/__test/outbox')).messages;
  assert.equal(message.to, 'sora@velmora.test');

  // Typed as the e-mail shows it, wrapped in letters that the screen removes.
  await codeField.sendKeys(`L${message.code}R`);
  await clickButton(session, 'Продолжить');

  await session.waitForElement('.page.fs .navigation', { timeout: 20000 });
  assert.equal(await textOf(session, '.nav-user-info-username'), 'sora');
  const sent = (await svc.requests('?method=POST&path=/api/app2/auth/email/*')).map((r) => [r.path, JSON.parse(r.body)]);
  assert.deepEqual(sent, [
    ['/api/app2/auth/email/send', { redirect: `${WEBSITE_URL}auth/email`, email: 'sora@velmora.test' }],
    ['/api/app2/auth/email/login', { code: message.code }],
  ]);
});

desktop.test('a refresh cookie and a cached user show the pages before users/me answers', async (first) => {
  const svc = desktop.service;
  await waitForUi(first.session);
  const { accessToken, refreshToken } = await svc.mintTokens('demo');
  const cached = { ...findUserByName('demo'), level: 1 };
  await first.session.executeScript(
    `const [access, refresh] = arguments;
     document.cookie = 'access=' + encodeURIComponent(access) + '; max-age=43200';
     document.cookie = 'refresh=' + encodeURIComponent(refresh) + '; max-age=604800';
     document.cookie = 'refreshTime=' + Date.now() + '; max-age=518400';`,
    [accessToken, refreshToken],
  );
  assert.deepEqual(
    await invoke(first.session, 'write_json', { filename: 'userinfo.json', data: JSON.stringify(cached, null, 2) }),
    { value: null },
  );
  await invoke(first.session, 'plugin:window|close', { label: 'main' }).catch(() => {});
  assert.equal(await first.waitForExit(), 0);
  const kept = first.keep();

  await svc.flip('delay:GET /api/users/me', 12000);
  const second = await launchApp({ display: desktop.display, reuse: kept });
  try {
    const { session } = second;
    await session.waitForElement('.page.fs .navigation', { timeout: 20000 });
    // The cached record is on screen while the service still holds its answer back.
    assert.equal(await textOf(session, '.nav-user-info-info'), '1 уровень');
    assert.equal(await session.executeScript("return document.querySelector('.auth_container');"), null);
    // The request may leave a moment after the cached record is drawn; its answer is 12 s away.
    let asked = [];
    await waitUntil(
      async () => (asked = await svc.requests('?method=GET&path=/api/users/me')).length > 0,
      { timeout: 5000, message: 'users/me to be asked' },
    );
    assert.equal(asked.length, 1, 'users/me has been asked once');
    assert.equal((await textOf(session, '.nav-user-info-info')), '1 уровень', 'still the cached record');
    assert.equal(asked[0].headers.authorization, `Bearer ${accessToken}`);

    await waitUntil(async () => (await textOf(session, '.nav-user-info-info')) === '12 уровень', {
      timeout: 20000,
      message: 'the fresh record from users/me',
    });
    await waitUntil(
      () => JSON.parse(readFileSync(storeFile(second, 'userinfo.json'), 'utf8')).level === 12,
      { message: 'userinfo.json to hold the fresh record' },
    );
    const info = await session.executeScript('return window.__velmoraStore.getState().common.common.internetInfo;');
    assert.deepEqual(info, { country: 'RU', city: 'Москва', ip: '127.0.0.1' });
  } finally {
    await second.close();
    rmSync(kept.dir, { recursive: true, force: true });
  }
});
