// The media host's streams: playlists, segments and the plain file, served from a
// small fixture folder so every byte of an answer can be checked.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { useTestService } from './helpers.js';
import { episodePlaylist } from '../src/catalogue/streams.js';

const appOrigin = 'velmora://localhost';
const playlist = '#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.000000,\nseg/000.ts\n#EXT-X-ENDLIST\n';
const mp4 = Buffer.from(Array.from({ length: 1000 }, (_, i) => (i * 7) % 256));
const segment = (quality) => Buffer.from(`segment of ${quality}`);

let dir;
const svc = useTestService({
  setUp: () => {
    dir = mkdtempSync(join(tmpdir(), 'velmora-streams-'));
    for (const quality of [360, 720]) {
      mkdirSync(join(dir, `hls/${quality}/seg`), { recursive: true });
      writeFileSync(join(dir, `hls/${quality}/index.m3u8`), playlist);
      writeFileSync(join(dir, `hls/${quality}/seg/000.ts`), segment(quality));
    }
    mkdirSync(join(dir, 'mp4'));
    writeFileSync(join(dir, 'mp4/720.mp4'), mp4);
    process.env.VELMORA_MEDIA_DIR = dir;
  },
  tearDown: () => {
    delete process.env.VELMORA_MEDIA_DIR;
    rmSync(dir, { recursive: true, force: true });
  },
});

const media = (path, headers = {}, method = 'GET') => fetch(`${svc.base}/media/${path}`, { method, headers });

describe('stream files', () => {
  test('a segment and the MP4 come whole with their content types and the CORS grant', async () => {
    const cases = [
      ['hls/360/seg/000.ts', 'video/mp2t', segment(360)],
      ['mp4/720.mp4', 'video/mp4', mp4],
    ];
    for (const [path, type, bytes] of cases) {
      const res = await media(path, { origin: appOrigin });
      assert.equal(res.status, 200, path);
      assert.equal(res.headers.get('content-type'), type, path);
      assert.equal(res.headers.get('access-control-allow-origin'), appOrigin, path);
      assert.equal(res.headers.get('accept-ranges'), 'bytes', path);
      assert.equal(res.headers.get('content-length'), String(bytes.length), path);
      assert.deepEqual(Buffer.from(await res.arrayBuffer()), bytes, path);
    }
  });

  test("an episode's playlist repeats the clip's segments to 24 minutes, each repetition after a discontinuity", async () => {
    const res = await media('hls/720/index.m3u8', { origin: appOrigin });
    assert.equal(res.status, 200);
    assert.equal(res.headers.get('content-type'), 'application/vnd.apple.mpegurl');
    assert.equal(res.headers.get('access-control-allow-origin'), appOrigin);
    const text = await res.text();
    assert.equal(text, episodePlaylist(playlist));
    const lines = text.trim().split('\n');
    assert.deepEqual(lines.slice(0, 2), ['#EXTM3U', '#EXT-X-TARGETDURATION:2']);
    assert.equal(lines.at(-1), '#EXT-X-ENDLIST');
    // A 2 s clip: 720 repetitions cover 1440 s; every one but the first opens with a discontinuity.
    assert.equal(lines.filter((l) => l === 'seg/000.ts').length, 720);
    assert.equal(lines.filter((l) => l === '#EXT-X-DISCONTINUITY').length, 719);
    assert.equal(lines.indexOf('#EXT-X-DISCONTINUITY'), 4, 'after the first segment, not before it');
  });

  test('the MP4 answers byte ranges with 206 and Content-Range, and 416 beyond its end', async () => {
    const cases = [
      // [Range, status, Content-Range, first byte, last byte] (bytes inclusive)
      ['bytes=0-99', 206, 'bytes 0-99/1000', 0, 99],
      ['bytes=0-0', 206, 'bytes 0-0/1000', 0, 0],
      ['bytes=990-', 206, 'bytes 990-999/1000', 990, 999],
      ['bytes=-10', 206, 'bytes 990-999/1000', 990, 999],
      ['bytes=-5000', 206, 'bytes 0-999/1000', 0, 999],
      ['bytes=500-5000', 206, 'bytes 500-999/1000', 500, 999],
      ['bytes=1000-', 416, 'bytes */1000'],
      ['bytes=4000-4100', 416, 'bytes */1000'],
      ['bytes=-0', 416, 'bytes */1000'],
      // Ranges a server may ignore: the whole file.
      ['bytes=5-2', 200, null, 0, 999],
      ['bytes=0-1,5-6', 200, null, 0, 999],
      ['items=0-5', 200, null, 0, 999],
    ];
    for (const [range, status, contentRange, first, last] of cases) {
      const res = await media('mp4/720.mp4', { range });
      assert.equal(res.status, status, range);
      assert.equal(res.headers.get('content-range'), contentRange, range);
      const body = Buffer.from(await res.arrayBuffer());
      if (status === 416) continue;
      assert.equal(res.headers.get('content-length'), String(last - first + 1), range);
      assert.deepEqual(body, mp4.subarray(first, last + 1), range);
    }
  });

  test('HEAD gives the headers of the range without a body', async () => {
    const res = await media('mp4/720.mp4', { range: 'bytes=10-19' }, 'HEAD');
    assert.equal(res.status, 206);
    assert.equal(res.headers.get('content-range'), 'bytes 10-19/1000');
    assert.equal(res.headers.get('content-length'), '10');
    assert.equal((await res.arrayBuffer()).byteLength, 0);
  });

  test('a status switch on one quality\'s segments fails those only', async () => {
    await svc.flip('status:/media/hls/720/seg/*', 404);
    assert.equal((await media('hls/720/seg/000.ts')).status, 404);
    assert.equal((await media('hls/720/index.m3u8')).status, 200);
    assert.equal((await media('hls/360/seg/000.ts')).status, 200);
    await svc.flip('status:/media/hls/720/seg/*', null);
    assert.equal((await media('hls/720/seg/000.ts')).status, 200);
  });

  test('unknown qualities and names, and streams not encoded yet, are 404s that say why', async () => {
    const cases = [
      ['hls/2160/index.m3u8', /no demo stream of quality "2160"/],
      ['hls/abc/index.m3u8', /no demo stream of quality "abc"/],
      ['hls/720/seg/..%2F..%2Fmp4%2F720.mp4', /no segment/],
      ['hls/720/seg/001.ts', /no segment 001\.ts of the 720 stream/],
      ['hls/480/index.m3u8', /make-media/],
      ['mp4/1080.mp4', /there is mp4\/720\.mp4/],
    ];
    for (const [path, reason] of cases) {
      const res = await media(path);
      assert.equal(res.status, 404, path);
      assert.match((await res.json()).error, reason, path);
    }
  });
});
