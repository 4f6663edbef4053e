// One service standing for the hosts of a spread deployment: it answers on every port it is
// given, and with outside hosts it hands out addresses of origins that no setting names.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createService } from '../src/app.js';
import { runService } from './helpers.js';

const origin = (port) => `http://127.0.0.1:${port}`;
const health = (base) => fetch(`${base}/health`, { signal: AbortSignal.timeout(2000) }).then((res) => res.status);

async function spreadService() {
  const service = createService({ deployment: {} });
  const api = origin(await service.listen(0));
  const media = origin(await service.listen(0));
  const hosts = { ...(await service.openOutsideHosts()) };
  return { service, api, media, hosts };
}

test('outside streams, the outside player and the font files come from origins of their own, and answer there', async (t) => {
  const { service, api, media, hosts } = await spreadService();
  t.after(() => service.close());
  const named = [api, media, hosts.cdn, hosts.outsidePlayer, hosts.fontFiles];
  assert.equal(new Set(named).size, named.length, `every origin apart: ${named.join(' ')}`);
  assert.deepEqual((await (await fetch(`${media}/__test/origins`)).json()), { listening: [api, media, hosts.cdn, hosts.outsidePlayer, hosts.fontFiles], ...hosts });

  const sources = await (await fetch(`${api}/sources/videos/sources/5/1?translation=AniLibria.TV&source=kodik&ip=1.2.3.4&rnd=1`)).json();
  const stylesheet = await (await fetch(`${api}/fonts/css2?family=Open+Sans`)).text();
  const cases = [
    { what: 'an outside stream', url: sources[0]?.src, host: hosts.cdn },
    { what: 'the embed link', url: await (await fetch(`${api}/api/videos/kodiklink/5`)).text(), host: hosts.outsidePlayer },
    { what: 'a font file', url: /url\(([^)]+)\)/.exec(stylesheet)?.[1], host: hosts.fontFiles },
  ];
  for (const { what, url, host } of cases) {
    assert.equal(new URL(url).origin, host, `${what}: ${url}`);
    assert.equal((await fetch(url)).status, 200, `${what} answers on its own origin: ${url}`);
  }
  // The service's own uploads stay on the media host the deployment names (here the one asked).
  const uploads = await (await fetch(`${api}/sources/kodik/additional/5/1?translation=AniDUB`)).json();
  assert.equal(new URL(uploads[0].src).origin, api);
});

test('an outage stops every listener and brings each back on its port', async (t) => {
  const { service, api, media, hosts } = await spreadService();
  t.after(() => service.close());
  const res = await fetch(`${media}/__test/outage`, { method: 'POST', body: JSON.stringify({ ms: 400 }) });
  assert.equal(res.status, 200);
  await new Promise((resolve) => setTimeout(resolve, 100));
  for (const base of [api, media, hosts.cdn]) {
    await assert.rejects(health(base), (err) => err.cause?.code === 'ECONNREFUSED', `${base} refuses during the outage`);
  }
  await new Promise((resolve) => setTimeout(resolve, 600));
  for (const base of [api, media, hosts.cdn]) assert.equal(await health(base), 200, `${base} is back`);
});

test('the entry script answers on every loopback port the deployment names, the API first', async (t) => {
  const dir = await mkdtemp(join(tmpdir(), 'velmora-origins-'));
  t.after(() => rm(dir, { recursive: true, force: true }));
  const probe = createService();
  const [api, media] = [await probe.listen(0), await probe.listen(0)];
  await probe.close();
  const config = join(dir, 'deployment.json');
  await writeFile(config, JSON.stringify({
    API_BASE_URL: `${origin(api)}/api/`,
    MEDIA_BASE_URL: `${origin(media)}/media/`,
    WEBSITE_URL: 'https://site.example/',
    DISCORD_CLIENT_ID: '1146532847213965312',
  }));
  const run = runService(['--config', config]);
  t.after(() => run.child.kill());
  assert.equal((await run.listening).port, api);
  // The further ports open right after the API's.
  let status;
  for (let tries = 0; tries < 50 && status !== 200; tries += 1) {
    status = await health(origin(media)).catch(() => new Promise((resolve) => setTimeout(resolve, 100)));
  }
  assert.equal(status, 200);
  const poster = await fetch(`${origin(api)}/api/anime/ids?ids=5`).then((r) => r.json());
  assert.ok(poster[0].poster.startsWith(`${origin(media)}/media/`), poster[0].poster);
});
