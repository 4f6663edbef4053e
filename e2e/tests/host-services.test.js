// The opener (link clicks and scoped commands, seen through a recording xdg-open), the
// OS-information object and the refused process commands.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { after } from 'node:test';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { useDesktop } from '../lib/fixture.js';
import { deployment } from '../lib/paths.js';
import { invoke, waitForUi } from '../lib/ui.js';
import { waitUntil } from '../lib/webdriver.js';

const settings = deployment();

// The app finds this xdg-open first on its PATH: it records its arguments instead of opening.
const opener = mkdtempSync(join(tmpdir(), 'velmora-opener-'));
const record = join(opener, 'opened');
writeFileSync(join(opener, 'xdg-open'), `#!/bin/sh\nprintf '%s\\0' "$@" >> '${record}'\nprintf '\\n' >> '${record}'\n`, {
  mode: 0o755,
});
process.env.PATH = `${opener}:${process.env.PATH}`;
process.env.LANG = 'ru_RU.UTF-8';
after(() => rmSync(opener, { recursive: true, force: true }));

const desktop = useDesktop();

// Each start of xdg-open as its argument list.
const opened = () =>
  existsSync(record)
    ? readFileSync(record, 'utf8')
        .split('\n')
        .filter(Boolean)
        .map((line) => line.split('\0').slice(0, -1))
    : [];

// A visible link on top of the page; `prevent` makes the page itself take the click.
async function addLink(session, { id, href, target = '', prevent = false }) {
  await session.executeScript(
    `const [id, href, target, prevent] = arguments;
     const a = document.createElement('a');
     a.id = id;
     a.href = href;
     if (target) a.target = target;
     a.textContent = 'link ' + id;
     a.style.cssText = 'position:fixed;left:300px;top:300px;z-index:2147483647;font-size:40px;background:#fff;color:#000';
     if (prevent) a.addEventListener('click', (e) => e.preventDefault());
     document.querySelectorAll('a[data-e2e]').forEach((old) => old.remove());
     a.dataset.e2e = '1';
     document.body.appendChild(a);`,
    [id, href, target, prevent],
  );
  return session.findElement(`#${id}`);
}

desktop.test('a click on a link to another origin with target _blank goes to the desktop opener', async ({ session }) => {
  await waitForUi(session);
  rmSync(record, { force: true });
  const pageUrl = await session.getUrl();

  // Clicks the page keeps: already handled by the page, a scheme the opener does not take.
  for (const link of [
    { id: 'handled', href: 'https://example.org/handled', target: '_blank', prevent: true },
    { id: 'file', href: 'file:///etc/hostname', target: '_blank' },
  ]) {
    await (await addLink(session, link)).click();
  }
  await (await addLink(session, { id: 'outside', href: 'https://example.org/watch?id=1&t=2', target: '_blank' })).click();

  await waitUntil(() => opened().length > 0, { message: 'xdg-open to be started' });
  assert.deepEqual(opened(), [['https://example.org/watch?id=1&t=2']]);
  assert.equal(await session.getUrl(), pageUrl, 'the window stays on the app');
});

desktop.test('open_path opens pages of the website only; open_url any web address', async ({ session }) => {
  await waitForUi(session);
  rmSync(record, { force: true });
  const premium = `${settings.WEBSITE_URL}premium`;
  const lookAlike = `${new URL(settings.WEBSITE_URL).origin}.evil.example/`;

  assert.deepEqual(await invoke(session, 'plugin:opener|open_path', { path: premium }), { value: null });
  assert.deepEqual(await invoke(session, 'plugin:opener|open_path', { path: lookAlike }), {
    error: `Not allowed to open path ${lookAlike}`,
  });
  assert.deepEqual(await invoke(session, 'plugin:opener|open_url', { url: 'javascript:alert(1)' }), {
    error: 'Not allowed to open url javascript:alert(1)',
  });
  assert.deepEqual(await invoke(session, 'plugin:opener|open_url', { url: "https://example.org/a b'$(id)" }), { value: null });

  await waitUntil(() => opened().length === 2, { message: 'two starts of xdg-open' });
  assert.deepEqual(opened().sort(), [[premium], ["https://example.org/a b'$(id)"]].sort());
});

desktop.test('the OS-information object and the os queries describe this system; process commands are refused', async (app) => {
  const { session } = app;
  await waitForUi(session);
  const info = await session.executeScript(
    'return { info: window.__HOST_OS_INFO__, frozen: Object.isFrozen(window.__HOST_OS_INFO__) };',
  );
  assert.equal(info.frozen, true);
  assert.deepEqual(Object.keys(info.info).sort(), ['arch', 'eol', 'exe_extension', 'family', 'os_type', 'platform', 'version']);
  assert.deepEqual(
    { os_type: info.info.os_type, platform: info.info.platform, family: info.info.family, eol: info.info.eol, exe: info.info.exe_extension },
    { os_type: 'linux', platform: 'linux', family: 'unix', eol: '\n', exe: '' },
  );
  assert.deepEqual(await invoke(session, 'plugin:os|os_type'), { value: 'linux' });
  assert.deepEqual(await invoke(session, 'plugin:os|version'), { value: info.info.version });
  assert.deepEqual(await invoke(session, 'plugin:os|locale'), { value: 'ru-RU' });
  assert.deepEqual(await invoke(session, 'plugin:os|hostname'), { error: 'Command plugin:os|hostname not allowed by ACL' });

  for (const command of ['plugin:process|exit', 'plugin:process|restart']) {
    assert.deepEqual(await invoke(session, command, { code: 0 }), { error: `Command ${command} not allowed by ACL` });
  }
  assert.equal(app.exitCode(), null, 'the app keeps running');
  assert.deepEqual(await invoke(session, 'plugin:app|version'), { value: '0.5.3' });
});
