// The demo stream encoder, run for real on a short clip (a few seconds of the
// smallest stream and the MP4 take about two seconds).
import { test, before, after, describe } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, openSync, readSync, closeSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { encodedQualityFor } from '../src/catalogue/streams.js';

const run = promisify(execFile);
const makeStreams = resolve(import.meta.dirname, '../scripts/make-streams.mjs');

let dir;
before(() => {
  dir = mkdtempSync(join(tmpdir(), 'velmora-streams-'));
});
after(() => rmSync(dir, { recursive: true, force: true }));

const encode = (...args) => run('node', [makeStreams, '--out', dir, ...args]);

// The first packet's presentation time of the file's first audio or video stream.
async function firstPacketTime(file, kind) {
  const { stdout } = await run('ffprobe', [
    '-v', 'error', '-select_streams', `${kind}:0`, '-show_entries', 'packet=pts_time', '-of', 'csv=p=0', file,
  ]);
  return Number(stdout.trim().split('\n')[0].replace(/,$/, ''));
}

async function streamsOf(file) {
  const { stdout } = await run('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_type,codec_name,width,height,start_time', '-of', 'json', file]);
  return JSON.parse(stdout).streams;
}

// The four-letter names of an MP4 file's top-level boxes, in file order.
function topLevelBoxes(file) {
  const fd = openSync(file, 'r');
  const names = [];
  const header = Buffer.alloc(16);
  try {
    for (let at = 0; at < statSync(file).size; ) {
      readSync(fd, header, 0, 16, at);
      let size = header.readUInt32BE(0);
      if (size === 1) size = Number(header.readBigUInt64BE(8));
      names.push(header.toString('latin1', 4, 8));
      if (size < 8) break;
      at += size;
    }
  } finally {
    closeSync(fd);
  }
  return names;
}

describe('make-streams', () => {
  test('writes a 2-second-segment HLS stream whose first segment starts sound and picture together', async () => {
    const { stdout } = await encode('--seconds', '5', '--only', 'hls/360,mp4/720.mp4');
    assert.match(stdout, /\[1\/2\] hls\/360 \(640x360\) encoding… done/);
    assert.match(stdout, /encoded 2 streams, kept 0/);

    const playlist = readFileSync(join(dir, 'hls/360/index.m3u8'), 'utf8');
    assert.match(playlist, /#EXT-X-PLAYLIST-TYPE:VOD/);
    assert.match(playlist, /#EXT-X-ENDLIST/);
    assert.deepEqual(playlist.match(/^seg\/.*$/gm), ['seg/000.ts', 'seg/001.ts', 'seg/002.ts']);
    assert.deepEqual(playlist.match(/#EXTINF:[\d.]+/g), ['#EXTINF:2.000000', '#EXTINF:2.000000', '#EXTINF:1.000000']);

    const first = join(dir, 'hls/360/seg/000.ts');
    const kinds = (await streamsOf(first)).map((s) => `${s.codec_type} ${s.codec_name}`).sort();
    assert.deepEqual(kinds, ['audio aac', 'video h264']);
    const [audio, video] = [await firstPacketTime(first, 'a'), await firstPacketTime(first, 'v')];
    assert.ok(Number.isFinite(audio) && Number.isFinite(video), `${audio} ${video}`);
    assert.equal(audio, video, 'first audio and video packets of the first segment');
  });

  test('writes the MP4 with its index before the media data, both tracks starting at 0', async () => {
    const file = join(dir, 'mp4/720.mp4');
    const boxes = topLevelBoxes(file);
    assert.ok(boxes.indexOf('moov') >= 0 && boxes.indexOf('moov') < boxes.indexOf('mdat'), boxes.join(' '));
    const streams = await streamsOf(file);
    assert.deepEqual(streams.map((s) => [s.codec_type, Number(s.start_time)]).sort(), [['audio', 0], ['video', 0]]);
    assert.deepEqual(streams.filter((s) => s.codec_type === 'video').map((s) => [s.width, s.height]), [[1280, 720]]);
  });

  test('keeps what a run with the same plan made, and encodes again what a changed plan changes', async () => {
    const made = statSync(join(dir, 'hls/360/seg/000.ts')).mtimeMs;
    const again = await encode('--seconds', '5', '--only', 'hls/360,mp4/720.mp4');
    assert.match(again.stdout, /hls\/360 \(640x360\) kept/);
    assert.match(again.stdout, /encoded 0 streams, kept 2/);
    assert.equal(statSync(join(dir, 'hls/360/seg/000.ts')).mtimeMs, made);

    const longer = await encode('--seconds', '7', '--only', 'hls/360');
    assert.match(longer.stdout, /encoded 1 streams, kept 0/);
    assert.equal(readFileSync(join(dir, 'hls/360/index.m3u8'), 'utf8').match(/^seg\//gm).length, 4);
  });

  test('refuses stream names the plan does not have and malformed lengths', async () => {
    await assert.rejects(encode('--only', 'hls/2160'), (err) => err.code === 2 && /does not have: hls\/2160/.test(err.stderr));
    await assert.rejects(encode('--seconds', '1.5'), (err) => err.code === 2 && /whole seconds/.test(err.stderr));
  });
});

test('an offered quality plays the highest encoded stream not above it', () => {
  const cases = [[240, 360], [360, 360], [480, 480], [576, 576], [720, 720], [1080, 1080], [1440, 1080], [2160, 1080], [900, 720]];
  for (const [offered, played] of cases) assert.equal(encodedQualityFor(offered), played, String(offered));
});
