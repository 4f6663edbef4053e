// Answers a file from disk, honouring a single HTTP byte range: the video element
// reads a plain MP4 file in ranges (its index first, then wherever it seeks).
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { pipeline } from 'node:stream/promises';
import { HttpError, sendJson } from './http.js';

/**
 * The byte range a Range header asks of a file of `size` bytes:
 * { start, end } (inclusive), 'unsatisfiable', or null to answer the whole file
 * (no header, another unit, several ranges or a malformed one, which a server may ignore).
 */
export function parseRange(header, size) {
  if (typeof header !== 'string') return null;
  const m = /^bytes=(\d*)-(\d*)$/.exec(header.trim());
  if (!m || (m[1] === '' && m[2] === '')) return null;
  if (m[1] === '') {
    const suffix = Number(m[2]);
    if (suffix === 0 || size === 0) return 'unsatisfiable';
    return { start: Math.max(0, size - suffix), end: size - 1 };
  }
  const start = Number(m[1]);
  if (m[2] !== '' && Number(m[2]) < start) return null;
  if (start >= size) return 'unsatisfiable';
  return { start, end: m[2] === '' ? size - 1 : Math.min(Number(m[2]), size - 1) };
}

/**
 * Sends the file at `path` as `contentType`. `missing` is the 404 text for a
 * file that is not there. HEAD answers the headers only.
 */
export async function sendFile(req, res, path, { contentType, missing, cacheControl = 'no-cache' }) {
  let info;
  try {
    info = await stat(path);
  } catch (err) {
    if (err.code === 'ENOENT' || err.code === 'ENOTDIR') throw new HttpError(404, missing);
    throw err;
  }
  if (!info.isFile()) throw new HttpError(404, missing);
  const size = info.size;
  const range = parseRange(req.headers.range, size);
  const headers = { 'content-type': contentType, 'accept-ranges': 'bytes', 'cache-control': cacheControl };

  if (range === 'unsatisfiable') {
    res.setHeader('content-range', `bytes */${size}`);
    return sendJson(res, 416, { error: `range "${req.headers.range}" lies outside the ${size} bytes of the file` });
  }
  const { start, end } = range ?? { start: 0, end: size - 1 };
  const length = size === 0 ? 0 : end - start + 1;
  if (range) headers['content-range'] = `bytes ${start}-${end}/${size}`;
  res.writeHead(range ? 206 : 200, { ...headers, 'content-length': length });
  if (req.method === 'HEAD' || length === 0) return res.end();
  try {
    await pipeline(createReadStream(path, { start, end }), res);
  } catch (err) {
    // A client that stops reading (a seek, a closed page) ends the answer early.
    if (err.code !== 'ERR_STREAM_PREMATURE_CLOSE') throw err;
  }
  return undefined;
}
