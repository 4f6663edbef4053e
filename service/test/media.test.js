import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { createServer } from 'node:http';
import { once } from 'node:events';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { useTestService } from './helpers.js';

const run = promisify(execFile);
const makeMedia = resolve(import.meta.dirname, '../scripts/make-media');
const appOrigin = 'velmora://localhost';

let dir;
const svc = useTestService({
  reset: false,
  setUp: () => {
    dir = mkdtempSync(join(tmpdir(), 'velmora-media-'));
    process.env.VELMORA_MEDIA_DIR = dir;
  },
  tearDown: () => {
    delete process.env.VELMORA_MEDIA_DIR;
    rmSync(dir, { recursive: true, force: true });
  },
});

const size = async (file) => (await run('identify', ['-format', '%m %w %h', file])).stdout;

describe('make-media', () => {
  test('draws a JPEG poster and wide poster per title, and keeps them on a second run', async () => {
    const first = await run(makeMedia, ['--only', '1,25']);
    assert.match(first.stdout, /drew 4 pictures, kept 0/);
    assert.equal(await size(join(dir, 'posters/1.jpg')), 'JPEG 450 600');
    assert.equal(await size(join(dir, 'posters/wide/25.jpg')), 'JPEG 640 360');
    const before = statSync(join(dir, 'posters/1.jpg')).mtimeMs;

    const second = await run(makeMedia, ['--only', '1,25']);
    assert.match(second.stdout, /drew 0 pictures, kept 4/);
    assert.equal(statSync(join(dir, 'posters/1.jpg')).mtimeMs, before);
  });

  test('refuses arguments it does not know and ids the catalogue does not have', async () => {
    await assert.rejects(run(makeMedia, ['--colour', 'red']), (err) => err.code === 2 && /unknown argument "--colour"/.test(err.stderr));
    await assert.rejects(run(makeMedia, ['--only', '1,999']), /does not have/);
    await assert.rejects(run(makeMedia, ['--only', 'one']), /--only needs title ids/);
  });
});

describe('media host and CORS proxy', () => {
  const posterOf = async (id) => (await (await fetch(`${svc.base}/api/anime/ids?ids=${id}`)).json())[0].poster;

  test('the poster URL a record names answers the drawn JPEG', async () => {
    await run(makeMedia, ['--only', '1']);
    const res = await fetch(await posterOf(1));
    assert.equal(res.status, 200);
    assert.equal(res.headers.get('content-type'), 'image/jpeg');
    assert.deepEqual(Buffer.from(await res.arrayBuffer()), readFileSync(join(dir, 'posters/1.jpg')));
  });

  test('a picture not drawn yet, an unknown title or file name is a 404 that says why', async () => {
    const missing = await fetch(`${svc.base}/media/posters/wide/7.jpg`);
    assert.equal(missing.status, 404);
    assert.match((await missing.json()).error, /make-media/);
    assert.equal((await fetch(`${svc.base}/media/posters/999.jpg`)).status, 404);
    assert.equal((await fetch(`${svc.base}/media/posters/..%2Fsecret.jpg`)).status, 404);
  });

  test('the proxy passes the poster with a CORS grant for the app, also with the slashes of the scheme folded', async () => {
    await run(makeMedia, ['--only', '1']);
    const poster = await posterOf(1);
    const bytes = readFileSync(join(dir, 'posters/1.jpg'));
    for (const target of [poster, poster.replace('http://', 'http:/')]) {
      const res = await fetch(`${svc.base}/cors/${target}`, { headers: { origin: appOrigin } });
      assert.equal(res.status, 200, target);
      assert.equal(res.headers.get('access-control-allow-origin'), appOrigin);
      assert.equal(res.headers.get('content-type'), 'image/jpeg');
      assert.deepEqual(Buffer.from(await res.arrayBuffer()), bytes);
    }
    // "host/path" means https, which this plain-http service cannot answer.
    const https = await fetch(`${svc.base}/cors/${poster.replace('http://', '')}`);
    assert.equal(https.status, 502);
  });

  test('the proxy passes the target status, and refuses empty and non-loopback targets', async () => {
    const missing = await fetch(`${svc.base}/cors/${svc.base}/media/posters/999.jpg`);
    assert.equal(missing.status, 404);
    assert.equal((await fetch(`${svc.base}/cors/`)).status, 400);
    const outside = await fetch(`${svc.base}/cors/example.org/picture.jpg`);
    assert.equal(outside.status, 403);
    assert.match((await outside.json()).error, /loopback/);
  });

  test('the proxy follows redirects on loopback only, and only so far', async () => {
    // Two peers on this machine: one the proxy may reach, and one on 127.0.0.2 that stands
    // for any address off loopback and counts what reaches it.
    const served = (handler, host) => {
      const server = createServer(handler);
      server.listen(0, host);
      return once(server, 'listening').then(() => ({ server, base: `http://${host}:${server.address().port}` }));
    };
    let outsideHits = 0;
    const outside = await served((req, res) => {
      outsideHits += 1;
      res.end('outside');
    }, '127.0.0.2');
    const redirects = {
      '/inside': '/picture',
      '/outside': `${outside.base}/picture`,
      '/outside-by-name': `http://outside.example/picture`,
      '/not-http': 'file:///etc/passwd',
      '/loop': '/loop',
    };
    const near = await served((req, res) => {
      if (req.url === '/picture') return res.end('inside');
      res.writeHead(302, { location: redirects[req.url] }).end();
    }, '127.0.0.1');
    try {
      const inside = await fetch(`${svc.base}/cors/${near.base}/inside`, { headers: { origin: appOrigin } });
      assert.equal(inside.status, 200);
      assert.equal(await inside.text(), 'inside');
      for (const path of ['/outside', '/outside-by-name', '/not-http']) {
        const res = await fetch(`${svc.base}/cors/${near.base}${path}`);
        assert.equal(res.status, 403, path);
        assert.match((await res.json()).error, /loopback addresses only/, path);
      }
      assert.equal(outsideHits, 0, 'nothing was sent off loopback');
      const loop = await fetch(`${svc.base}/cors/${near.base}/loop`);
      assert.equal(loop.status, 502);
      assert.match((await loop.json()).error, /redirects more than 5 times/);
    } finally {
      near.server.close();
      outside.server.close();
    }
  });
});
