// The media host's posters: <MEDIA_BASE_URL>posters/<id>.jpg and
// <MEDIA_BASE_URL>posters/wide/<id>.jpg, drawn at setup by scripts/make-media.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { HttpError } from '../http.js';
import { findTitle } from '../catalogue/titles.js';
import { mediaDir, mediaPathPrefix } from '../catalogue/mediaHost.js';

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
}
