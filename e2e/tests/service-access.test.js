import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { waitForUi } from '../lib/ui.js';

const desktop = useDesktop({ service: true });

// A request as the UI's HTTP client makes it: bearer token, JSON, cookies.
const fetchFromPage = `
  const [url, done] = arguments;
  fetch(url, { credentials: 'include', headers: { authorization: 'Bearer e2e-token', 'content-type': 'application/json' } })
    .then(async (res) => done({ status: res.status, body: await res.text() }), (err) => done({ failed: String(err) }));`;

desktop.test('the page reads the service across origins, also answers that a switch forces', async ({ session }) => {
  await waitForUi(session);
  const svc = desktop.service;

  const ok = await session.executeAsyncScript(fetchFromPage, [`${svc.base}/health`]);
  assert.deepEqual(ok, { status: 200, body: '{"ok":true}' });
  const sent = await svc.requests('?path=/health');
  assert.deepEqual(sent.map((r) => r.method), ['OPTIONS', 'GET'], 'a preflight, then the request');
  for (const r of sent) assert.equal(r.headers.origin, 'velmora://localhost', `${r.method} origin`);
  assert.equal(sent[1].headers.authorization, 'Bearer e2e-token');

  await svc.flip('status:/health', 403);
  const refused = await session.executeAsyncScript(fetchFromPage, [`${svc.base}/health`]);
  assert.equal(refused.status, 403, JSON.stringify(refused));
});
