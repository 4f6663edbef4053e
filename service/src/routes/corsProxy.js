// The CORS proxy: GET <CORS_PROXY_URL><target> fetches the target and answers its
// bytes with CORS headers, so the page can read a poster's pixels. The client
// writes https targets without their "https://"; http targets keep their scheme.
// This stand-in reaches loopback addresses only: it must not become an open relay.
import { HttpError } from '../http.js';

const defaultPrefix = '/cors/';
const loopbackHosts = new Set(['127.0.0.1', 'localhost', '[::1]']);
const TARGET_TIMEOUT_MS = 15000;
const MAX_REDIRECTS = 5;

export function proxyPathPrefix(deployment) {
  const url = deployment?.CORS_PROXY_URL;
  if (url === undefined) return defaultPrefix;
  if (typeof url !== 'string' || !/^https?:\/\/[^/]+\/(.*\/)?$/.test(url)) {
    throw new Error(`CORS_PROXY_URL must be an http(s) URL ending with "/", got ${JSON.stringify(url)}`);
  }
  return new URL(url).pathname;
}

/** The URL a proxied path names: "host/path" is https; "http://…" and "https://…" stay. */
export function proxyTarget(rest) {
  if (rest === '') throw new HttpError(400, 'the proxy needs a target URL after its path');
  // A scheme may come with its "//" folded to "/" by whatever sat between.
  const scheme = /^(https?):\/+/i.exec(rest);
  const text = scheme ? `${scheme[1]}://${rest.slice(scheme[0].length)}` : `https://${rest}`;
  let url;
  try {
    url = new URL(text);
  } catch {
    throw new HttpError(400, `the proxy target "${rest}" is not a URL`);
  }
  refuseOffLoopback(url);
  return url;
}

function refuseOffLoopback(url) {
  if (!/^https?:$/.test(url.protocol) || !loopbackHosts.has(url.hostname)) {
    throw new HttpError(403, `this stand-in proxy reaches loopback addresses only, not ${url.hostname || url.href}`);
  }
}

/**
 * Fetches `target`, following redirects itself so that each hop is checked as the first
 * was: a redirect off loopback is refused before anything is sent there.
 */
async function fetchOnLoopback(target, signal) {
  let url = target;
  for (let hop = 0; ; hop += 1) {
    const answer = await fetch(url, { signal, redirect: 'manual' });
    const location = answer.headers.get('location');
    if (answer.status < 300 || answer.status > 399 || location === null) return answer;
    await answer.body?.cancel();
    if (hop === MAX_REDIRECTS) throw new HttpError(502, `the proxy target ${target.href} redirects more than ${MAX_REDIRECTS} times`);
    let next;
    try {
      next = new URL(location, url);
    } catch {
      throw new HttpError(502, `the proxy target ${url.href} redirects to "${location}", which is not a URL`);
    }
    refuseOffLoopback(next);
    url = next;
  }
}

export function register(router, { deployment }) {
  const prefix = proxyPathPrefix(deployment);
  // The raw request path: the router's decoding would fold the "//" of a target's scheme.
  router.get(`${prefix}*`, async ({ req, res }) => {
    const raw = new URL(req.url, 'http://proxy.invalid');
    const target = proxyTarget(raw.pathname.slice(prefix.length) + raw.search);
    let answer;
    try {
      answer = await fetchOnLoopback(target, AbortSignal.timeout(TARGET_TIMEOUT_MS));
    } catch (err) {
      if (err instanceof HttpError) throw err;
      throw new HttpError(502, `the proxy could not reach ${target.href}: ${err.cause?.message ?? err.message}`);
    }
    const bytes = Buffer.from(await answer.arrayBuffer());
    res.writeHead(answer.status, {
      'content-type': answer.headers.get('content-type') ?? 'application/octet-stream',
      'content-length': bytes.length,
    });
    res.end(bytes);
  });
}
