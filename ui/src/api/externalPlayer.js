import { ApiError } from './apiError.js';
import { TEXT, request } from './request.js';

const WEB_PROTOCOLS = ['http:', 'https:'];

/**
 * The URL of a title's page in the outside web player, which the external-player page
 * embeds in a frame. The service answers it as text. Only an absolute http(s) URL is
 * taken: anything else (a `javascript:` or `data:` link would run in the frame) rejects
 * with an ApiError like any other unusable answer.
 */
export async function fetchEmbedLink(titleId, { signal } = {}) {
  const url = `videos/kodiklink/${titleId}`;
  const link = (await request('GET', url, { signal, expect: TEXT })).trim();
  let parsed;
  try {
    parsed = new URL(link);
  } catch {
    parsed = null;
  }
  if (!parsed || !WEB_PROTOCOLS.includes(parsed.protocol)) {
    throw new ApiError(`GET ${url} answered no http(s) link: ${JSON.stringify(link.slice(0, 100))}`, { method: 'GET', url });
  }
  return link;
}
