// Where the posters live: the URL records name (MEDIA_BASE_URL of the deployment,
// else this service's own /media/) and the folder that make-media draws them into.
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const serviceDir = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const defaultPath = '/media/';

/** The folder of the drawn pictures; VELMORA_MEDIA_DIR overrides it (tests). */
export const mediaDir = () => process.env.VELMORA_MEDIA_DIR || resolve(serviceDir, 'generated');

function configuredBase(deployment) {
  const base = deployment?.MEDIA_BASE_URL;
  if (base === undefined) return null;
  if (typeof base !== 'string' || !/^https?:\/\/[^/]+\/(.*\/)?$/.test(base)) {
    throw new Error(`MEDIA_BASE_URL must be an http(s) URL ending with "/", got ${JSON.stringify(base)}`);
  }
  return base;
}

/** The path under which this service serves media, e.g. "/media/". */
export function mediaPathPrefix(deployment) {
  const base = configuredBase(deployment);
  return base ? new URL(base).pathname : defaultPath;
}

/** The media URL prefix records use, ending in "/". */
export function mediaBase(deployment, req) {
  return configuredBase(deployment) ?? `http://${req.headers.host}${defaultPath}`;
}
