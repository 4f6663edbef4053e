// The media host, under the path of MEDIA_BASE_URL (made at setup by scripts/make-media):
//   posters/<id>.jpg, posters/wide/<id>.jpg   the drawn posters
//   hls/<quality>/index.m3u8                  a demo episode's HLS playlist (the clip, repeated)
//   hls/<quality>/seg/<NNN>.ts                its segments
//   mp4/720.mp4                               the plain file; byte ranges honoured
// Each stream has its own path prefix, so a path switch can fail or slow one
// quality's playlist or segments.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { HttpError } from '../http.js';
import { sendFile } from '../files.js';
import { findTitle } from '../catalogue/titles.js';
import { mediaDir, mediaPathPrefix } from '../catalogue/mediaHost.js';
import {
  episodePlaylist,
  hlsPlaylistPath,
  hlsSegmentDir,
  isEncodedQuality,
  mp4Path,
  segmentPattern,
} from '../catalogue/streams.js';

const notEncoded = 'the demo streams have not been encoded; run service/scripts/make-media';

function encodedQuality(text) {
  const quality = /^\d+$/.test(text) ? Number(text) : NaN;
  if (!isEncodedQuality(quality)) throw new HttpError(404, `no demo stream of quality "${text}"`);
  return quality;
}

async function sendPicture(res, relative, id) {
  const path = join(mediaDir(), relative);
  let bytes;
  try {
    bytes = await readFile(path);
  } catch (err) {
    if (err.code !== 'ENOENT') throw err;
    throw new HttpError(404, `the picture of title ${id} has not been drawn; run service/scripts/make-media`);
  }
  res.writeHead(200, { 'content-type': 'image/jpeg', 'content-length': bytes.length, 'cache-control': 'max-age=86400' });
  res.end(bytes);
}

function titleOfFile(file) {
  const m = /^(\d+)\.jpg$/.exec(file);
  if (!m || !findTitle(Number(m[1]))) throw new HttpError(404, `no poster "${file}"`);
  return Number(m[1]);
}

export function register(router, { deployment }) {
  const prefix = mediaPathPrefix(deployment);
  router.get(`${prefix}posters/:file`, ({ res, params }) => {
    const id = titleOfFile(params.file);
    return sendPicture(res, join('posters', `${id}.jpg`), id);
  });
  router.get(`${prefix}posters/wide/:file`, ({ res, params }) => {
    const id = titleOfFile(params.file);
    return sendPicture(res, join('posters', 'wide', `${id}.jpg`), id);
  });

  // An episode's playlist: the clip's, repeated to an episode's length.
  router.get(`${prefix}hls/:quality/index.m3u8`, async ({ res, params }) => {
    const path = join(mediaDir(), hlsPlaylistPath(encodedQuality(params.quality)));
    let clipPlaylist;
    try {
      clipPlaylist = await readFile(path, 'utf8');
    } catch (err) {
      if (err.code !== 'ENOENT') throw err;
      throw new HttpError(404, notEncoded);
    }
    const body = Buffer.from(episodePlaylist(clipPlaylist));
    res.writeHead(200, {
      'content-type': 'application/vnd.apple.mpegurl',
      'content-length': body.length,
      'cache-control': 'no-cache',
    });
    res.end(body);
  });
  router.get(`${prefix}hls/:quality/seg/:file`, ({ req, res, params }) => {
    const quality = encodedQuality(params.quality);
    if (!segmentPattern.test(params.file)) throw new HttpError(404, `no segment "${params.file}"`);
    return sendFile(req, res, join(mediaDir(), hlsSegmentDir(quality), params.file), {
      contentType: 'video/mp2t',
      missing: `no segment ${params.file} of the ${quality} stream; ${notEncoded} if it has none`,
    });
  });
  router.get(`${prefix}mp4/:file`, ({ req, res, params }) => {
    if (`mp4/${params.file}` !== mp4Path()) throw new HttpError(404, `no demo file "${params.file}"; there is ${mp4Path()}`);
    return sendFile(req, res, join(mediaDir(), mp4Path()), { contentType: 'video/mp4', missing: notEncoded });
  });
}
