import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { waitUntil } from '../lib/webdriver.js';
import { signIn, waitForUi } from '../lib/ui.js';
import { findUserByName } from '../../service/src/users/demoUsers.js';

const desktop = useDesktop({ service: true });

const connections = async () => (await desktop.service.json('/__test/events')).connections;

const setAccessCookie = (session, token) =>
  session.executeScript("document.cookie = 'access=' + encodeURIComponent(arguments[0]) + '; max-age=43200';", [token]);

// A signed-in UI whose events socket is open; resolves to the access token it used.
async function openEventsSocket(session) {
  await waitForUi(session);
  const { accessToken } = await desktop.service.mintTokens('demo');
  await setAccessCookie(session, accessToken);
  await signIn(session, findUserByName('demo'));
  await waitUntil(async () => (await connections()).length === 1, { timeout: 15000, message: 'the events socket' });
  return accessToken;
}

desktop.test('a dropped events socket is opened again once, 3 s later, with the current token', async ({ session }) => {
  const firstToken = await openEventsSocket(session);
  const [first] = await connections();
  assert.equal(first.headers.authorization, `Bearer ${firstToken}`);

  // The HTTP client renews the access token meanwhile; the reconnect reads the cookie anew.
  const { accessToken: renewed } = await desktop.service.mintTokens('demo');
  await setAccessCookie(session, renewed);

  const droppedAt = Date.now();
  assert.deepEqual(await desktop.service.json('/__test/events/drop', { body: {} }), { dropped: 1 });

  await waitUntil(async () => (await connections()).length === 2, { timeout: 20000, message: 'the reconnect' });
  const second = (await connections())[1];
  assert.equal(second.headers.authorization, `Bearer ${renewed}`);
  assert.equal(second.closed, null);
  assert.ok(
    Date.parse(second.openedAt) - droppedAt >= 3000,
    `the reconnect waits 3 s (opened ${Date.parse(second.openedAt) - droppedAt} ms after the drop)`,
  );

  // One reconnect only: the new socket stays the only one.
  await new Promise((resolve) => setTimeout(resolve, 7000));
  assert.equal((await connections()).length, 2);
});

desktop.test('a close frame from the service leads to no reconnect', async ({ session }) => {
  await openEventsSocket(session);

  assert.deepEqual(await desktop.service.json('/__test/events/close', { body: { code: 1000, reason: 'error of the service' } }), { closed: 1 });

  await new Promise((resolve) => setTimeout(resolve, 7000));
  const all = await connections();
  assert.equal(all.length, 1, 'no second socket was opened');
  assert.notEqual(all[0].closed, null, 'the closing handshake finished');
});
