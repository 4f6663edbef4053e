// The window comes back from what used to blank or freeze it: cached records a page cannot
// show, reloads (which must leave no socket behind), and the end of the web process.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { useDesktop } from '../lib/fixture.js';
import { appUrl } from '../lib/paths.js';
import { invoke } from '../lib/ui.js';
import { waitUntil } from '../lib/webdriver.js';
import { dispatch, openTitleById, signInWithSession } from './support/catalogueSession.js';

const desktop = useDesktop({ service: true });

const serviceJson = async (path) => (await fetch(`${desktop.service.base}${path}`, { signal: AbortSignal.timeout(5000) })).json();
const openEventsSockets = async () => (await serviceJson('/__test/events')).connections.filter((c) => c.closed === null);

// The signed-in frame: title bar and the navigation bar with the user's name.
const signedInFrame = (session, username) =>
  session.executeScript(
    `return document.querySelector('.titlebar') !== null &&
       document.querySelector('.nav-user-info-username')?.textContent === arguments[0];`,
    [username],
  );

async function reloadSignedIn(session, username) {
  await session.navigateTo(appUrl('/'));
  await waitUntil(() => signedInFrame(session, username), { timeout: 15000, message: `${username} signed in after a reload` });
}

desktop.test('cached records a page cannot show never blank it; four reloads leave one events socket', async ({ session }) => {
  const user = await signInWithSession(session, desktop.service, 'demo');
  const [title] = await serviceJson('/api/anime/ids?ids=7');
  const mira = await serviceJson('/api/users/info/mira');
  // Each kind of record with one field a page shows turned into an object.
  const files = {
    'userinfo.json': { ...user, username: { name: user.username } },
    'animes.json': [{ ...title, titles: { ...title.titles, russian: { text: title.titles.russian } } }],
    'users.json': [{ ...mira, level: { value: mira.level } }],
  };
  for (const [filename, value] of Object.entries(files)) {
    assert.deepEqual(await invoke(session, 'write_json', { filename, data: JSON.stringify(value, null, 2) }), { value: null });
  }

  await reloadSignedIn(session, 'demo'); // from the service's users/me, not the cached record

  await openTitleById(session, 7);
  await waitUntil(
    () => session.executeScript("return document.querySelector('.title-content-title')?.textContent;").then((t) => t === title.titles.russian),
    { message: "the title page with the service's name" },
  );

  await dispatch(session, 'common/setPageProps', { username: 'mira' });
  await dispatch(session, 'common/setPage', 'profile');
  await waitUntil(
    () => session.executeScript("return document.querySelector('.profile-card-right')?.textContent;").then((t) => t === String(mira.level)),
    { message: "mira's profile with the service's level" },
  );
  assert.ok(await session.executeScript("return document.querySelector('.titlebar') !== null;"), 'the title bar stays');

  // Three more reloads: four in all, after the sign-in's own.
  for (let i = 0; i < 3; i += 1) await reloadSignedIn(session, 'demo');
  await waitUntil(async () => (await openEventsSockets()).length === 1, {
    timeout: 15000,
    message: 'one open events socket',
  }).catch(async (error) => {
    throw new Error(`${error.message}; open: ${(await openEventsSockets()).length}`);
  });
});

// The app's web processes: its descendants named by the engine.
function webProcesses(appPid) {
  const table = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,comm='], { encoding: 'utf8' })
    .trim()
    .split('\n')
    .map((line) => line.trim().split(/\s+/))
    .map(([pid, ppid, comm]) => ({ pid: Number(pid), ppid: Number(ppid), comm }));
  const family = new Set([appPid]);
  for (let grew = true; grew; ) {
    grew = false;
    for (const p of table) {
      if (family.has(p.ppid) && !family.has(p.pid)) {
        family.add(p.pid);
        grew = true;
      }
    }
  }
  return table.filter((p) => family.has(p.pid) && p.comm.startsWith('WebKitWebProces')).map((p) => p.pid);
}

// The automation session ends with the page it drove, so what the new page does is seen where
// a signed-in UI shows itself: it asks users/me with the session's token and opens its events
// socket, which only a page holding a user does.
desktop.test('the signed-in UI is back within seconds of its web process being killed', async (app) => {
  const { session } = app;
  await signInWithSession(session, desktop.service, 'demo');
  await waitUntil(async () => (await openEventsSockets()).length === 1, { timeout: 15000, message: 'the events socket' });
  const [before] = await openEventsSockets();
  const asked = (await desktop.service.requests('?path=/api/users/me')).length;
  const killed = webProcesses(app.pid());
  assert.ok(killed.length > 0, 'the app has a web process');

  for (const pid of killed) process.kill(pid, 'SIGKILL');
  const [after] = await waitUntil(
    async () => {
      const open = await openEventsSockets();
      return open.length === 1 && open[0].id !== before.id && open;
    },
    { timeout: 10000, message: "a new page's events socket, and no other" },
  );
  assert.equal(after.user, 'demo');
  // The page restores the session from the store first, so its users/me may follow its socket.
  await waitUntil(
    async () => {
      const meAfter = (await desktop.service.requests('?path=/api/users/me')).slice(asked);
      return meAfter.some((r) => r.headers.authorization?.startsWith('Bearer '));
    },
    { timeout: 10000, message: 'the new page asked users/me with the session' },
  );
  const old = (await serviceJson('/__test/events')).connections.find((c) => c.id === before.id);
  assert.equal(old.closed?.code, 1001, "the dead page's socket was ended as going away");
  assert.equal(app.exitCode(), null, 'the app runs on');
  assert.ok(webProcesses(app.pid()).every((pid) => !killed.includes(pid)), 'a new web process serves the page');
});
