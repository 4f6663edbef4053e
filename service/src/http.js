// Small helpers for answering and reading requests with plain node:http.

export class HttpError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

export function sendJson(res, status, value) {
  const body = JSON.stringify(value);
  res.writeHead(status, {
    'content-type': 'application/json; charset=utf-8',
    'content-length': Buffer.byteLength(body),
  });
  res.end(body);
}

export function sendEmpty(res, status) {
  res.writeHead(status);
  res.end();
}

export function sendError(res, status, message) {
  if (status === 204 || status === 304 || status < 200) return sendEmpty(res, status);
  return sendJson(res, status, { error: message });
}

// Buffers the whole request body; bodies are small here except uploads,
// which stay well under the limit.
export function readBody(req, limit = 32 * 1024 * 1024) {
  return new Promise((resolvePromise, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > limit) {
        reject(new HttpError(413, `request body exceeds ${limit} bytes`));
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => resolvePromise(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

export function parseJsonBody(body) {
  if (body.length === 0) throw new HttpError(400, 'request body is empty, expected JSON');
  try {
    return JSON.parse(body.toString('utf8'));
  } catch (err) {
    throw new HttpError(400, `request body is not valid JSON: ${err.message}`);
  }
}

const textual = /^(application\/(json|x-www-form-urlencoded)|text\/)/i;

export function isTextual(contentType) {
  return textual.test(contentType || '');
}
