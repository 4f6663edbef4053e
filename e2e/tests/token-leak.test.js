// The session tokens the service issues stay in the cookie jar: after a run with a password
// sign-in, a sign-in link handed over by a later start and an episode playing, none of them
// is in the app's output (stdout, stderr and the page's console), in a later start's output
// or in any other file the app wrote under its HOME and XDG folders.
import assert from 'node:assert/strict';
import { lstatSync, readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { removeRunDir } from '../lib/app.js';
import { useDesktop } from '../lib/fixture.js';
import { appBinary } from '../lib/paths.js';
import { start, stop } from '../lib/processes.js';
import { waitUntil } from '../lib/webdriver.js';
import { waitForUi } from '../lib/ui.js';
import { openEpisode, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true, windowManager: true });

const cookie = (session, name) =>
  session.executeScript(
    `const name = arguments[0] + '=';
     const found = document.cookie.split('; ').find((c) => c.startsWith(name));
     return found ? decodeURIComponent(found.slice(name.length)) : null;`,
    [name],
  );

async function signInWithPassword(session, username, password) {
  await session.waitForElement('.auth_container .auth_container_2', { timeout: 20000 });
  await waitUntil(
    () => session.executeScript("return getComputedStyle(document.querySelector('.auth_container_2')).opacity === '1';"),
    { timeout: 10000, message: 'the login form to grow in' },
  );
  for (const [css, text] of [
    ['input[name="username"]', username],
    ['input[name="password"]', password],
  ]) {
    await (await session.findElement(css)).sendKeys(text);
  }
  await (await session.findElement('.auth-enter-button')).click();
  await session.waitForElement('.page.fs .page-index', { timeout: 20000 });
}

// Every regular file under `dir`, with its bytes.
function* filesUnder(dir) {
  for (const entry of readdirSync(dir)) {
    const path = join(dir, entry);
    const info = lstatSync(path, { throwIfNoEntry: false });
    if (info?.isDirectory()) yield* filesUnder(path);
    else if (info?.isFile()) yield { path, bytes: readFileSync(path) };
  }
}

// The tokens found in `bytes`, as UTF-8 or UTF-16 (the engine's storage keeps text in both).
function tokensIn(bytes, tokens) {
  return tokens.filter(
    (token) => bytes.includes(Buffer.from(token, 'utf8')) || bytes.includes(Buffer.from(token, 'utf16le')),
  );
}

desktop.test(
  'no issued token is found outside the cookie jar after sign-in, a sign-in link and playback',
  async (app) => {
    const { session } = app;
    const env = { ...process.env, ...app.folders, DISPLAY: desktop.display, NO_AT_BRIDGE: '1' };
    await waitForUi(session);
    await signInWithPassword(session, 'mira', 'mira-premium');
    const passwordAccess = await cookie(session, 'access');
    assert.ok(passwordAccess, 'the password sign-in stored its access token');

    // The website's hand-back: a later start with a sign-in link, handed to this instance.
    const linked = await desktop.service.mintTokens('mira');
    const later = start(appBinary(), [`velm://auth?access=${linked.accessToken}&refresh=${linked.refreshToken}`], { env });
    const bound = setTimeout(() => stop(later, { grace: 500 }), 20000);
    const { code } = await later.exited;
    clearTimeout(bound);
    assert.equal(code, 0, `the later start hands its link over and ends: ${later.output}`);
    await waitUntil(async () => (await cookie(session, 'access')) === linked.accessToken, {
      timeout: 15000,
      message: 'the linked session in the cookies',
    });

    await openEpisode(session, desktop.service, { username: 'mira' });
    await waitForPlayback(session, { past: 2 });
    const lastAccess = await cookie(session, 'access');
    const { tokens } = await desktop.service.json('/__test/tokens/issued');
    assert.ok(tokens.includes(passwordAccess) && tokens.includes(linked.refreshToken) && tokens.includes(lastAccess));

    const { dir, folders } = app.keep();
    try {
      await app.close();
      const jar = join(folders.XDG_DATA_HOME, 'net.velmora.papp', 'cookies.json');
      // The search finds what is there: the jar holds the session it ends with.
      assert.deepEqual(tokensIn(readFileSync(jar), [lastAccess]), [lastAccess], 'the cookie jar keeps the session');

      const found = [];
      for (const { path, bytes } of filesUnder(dir)) {
        if (path === jar) continue;
        for (const token of tokensIn(bytes, tokens)) found.push(`${relative(dir, path)}: ${token.slice(0, 3)}…`);
      }
      const laterOutput = Buffer.from(later.output);
      for (const token of tokensIn(laterOutput, tokens)) found.push(`output of the later start: ${token.slice(0, 3)}…`);
      assert.deepEqual(found, [], `issued tokens outside the cookie jar (the app's output is app.log)`);
      assert.match(app.output(), /Deep link opened: velm:\/\/auth\b/, 'the output holds the console, links cut');
    } finally {
      removeRunDir(dir);
    }
  },
  { timeout: 180000 },
);
