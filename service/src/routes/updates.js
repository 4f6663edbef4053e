// The update server: the release manifest at the path of UPDATE_ENDPOINT_URL
// (default /updates/pcapp/{{target}}/{{arch}}/manifest.json) and the demo installers under
// the files path beside it (/updates/files/<name>). By default nothing is offered (204), so
// a client started for any other test shows its normal UI; the "update" switches turn an
// offer on and choose its form, its installer and how the installer is sent.
import { createReadStream } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import { join } from 'node:path';
import { pipeline } from 'node:stream/promises';
import { HttpError, sendEmpty, sendJson } from '../http.js';
import { defineSwitchKind } from '../switches.js';
import { demoPlatform, installerVariants, missingInstaller, servedFiles, signatureOf, updatesDir } from '../updates/installers.js';
import { hostVersion, offerKeywords, offeredVersion, releaseDate, releaseNotes } from '../updates/release.js';

export const defaultEndpointPath = '/updates/pcapp/{{target}}/{{arch}}/manifest.json';
const forms = ['dynamic', 'static', 'static-without-platform'];

const switchTargets = {
  offer: (v) =>
    typeof v === 'string' && v !== ''
      ? null
      : `expected ${offerKeywords.map((k) => `"${k}"`).join(', ')} or a version text such as "0.7.0"`,
  form: (v) => (forms.includes(v) ? null : `expected one of ${forms.map((f) => `"${f}"`).join(', ')}`),
  installer: (v) =>
    Object.hasOwn(installerVariants, v) ? null : `expected one of ${Object.keys(installerVariants).map((f) => `"${f}"`).join(', ')}`,
  chunked: (v) => (v === true ? null : 'expected true'),
};

defineSwitchKind('update', {
  description:
    '"update:offer" = "newer" (0.6.0) | "same" | "prerelease" | "none" | a version text: the manifest offers it (off: 204); ' +
    '"update:form" = "static" | "static-without-platform" | "dynamic"; ' +
    '"update:installer" = "other-key" | "bad-signature" | "empty" | "large" | "signed"; ' +
    '"update:chunked" = true: installers are sent without Content-Length',
  validate: (value, target) => {
    const check = switchTargets[target];
    if (!check) return `unknown target "${target}"; known: ${Object.keys(switchTargets).join(', ')}`;
    return check(value);
  },
});

/** The manifest route's origin and path template, from UPDATE_ENDPOINT_URL. */
export function updateEndpoint(deployment) {
  const template = deployment?.UPDATE_ENDPOINT_URL;
  if (template === undefined) return { origin: null, path: defaultEndpointPath };
  const m = typeof template === 'string' ? /^(https?:\/\/[^/?#]+)(\/[^?#]*)$/.exec(template) : null;
  if (!m) throw new Error(`UPDATE_ENDPOINT_URL must be an http(s) URL with a path, got ${JSON.stringify(template)}`);
  return { origin: m[1], path: m[2] };
}

const templateParams = { '{{target}}': ':target', '{{arch}}': ':arch', '{{current_version}}': ':current_version' };

/** The router pattern of a manifest path template: each template fills a whole path segment. */
export function manifestPattern(path) {
  return path
    .split('/')
    .map((segment) => {
      if (Object.hasOwn(templateParams, segment)) return templateParams[segment];
      if (segment.includes('{{')) {
        throw new Error(`UPDATE_ENDPOINT_URL: "${segment}" must be one whole {{target}}, {{arch}} or {{current_version}} segment`);
      }
      return segment;
    })
    .join('/');
}

/** The installers' path: "files/" beside the "pcapp/" folder of the manifest path. */
export function filesPath(path) {
  const at = path.indexOf('/pcapp/');
  return `${at >= 0 ? path.slice(0, at + 1) : '/updates/'}files/`;
}

async function buildManifest({ version, form, variantName, filesBase }) {
  const variant = installerVariants[variantName];
  const entry = { url: `${filesBase}${variant.file}`, signature: await signatureOf(variant) };
  const release = { version, notes: releaseNotes(version), pub_date: releaseDate };
  if (form === 'dynamic') return { ...release, ...entry };
  // Static form: the entry of each platform. A client must not consult the top-level url and
  // signature when `platforms` is present, so they name nothing that would install.
  const platforms =
    form === 'static'
      ? { [demoPlatform]: entry }
      : { 'windows-x86_64': { url: `${filesBase}velmora-demo-setup.exe`, signature: entry.signature } };
  return { ...release, url: `${filesBase}not-consulted`, signature: 'not consulted', platforms };
}

const pause = (ms) => new Promise((resolvePause) => setTimeout(resolvePause, ms));

/**
 * Sends an installer: with Content-Length unless `chunked`. A small installer goes in three
 * pieces 30 ms apart, so a client reports progress more than once; a large one is streamed.
 */
async function sendInstaller(req, res, path, file, { chunked }) {
  let size;
  try {
    size = (await stat(path)).size;
  } catch (err) {
    if (err.code === 'ENOENT') throw new HttpError(404, missingInstaller(file));
    throw err;
  }
  const headers = { 'content-type': 'application/octet-stream', 'cache-control': 'no-cache' };
  if (!chunked) headers['content-length'] = size;
  res.writeHead(200, headers);
  if (req.method === 'HEAD' || size === 0) return res.end();

  if (size > 1024 * 1024) {
    try {
      await pipeline(createReadStream(path), res);
    } catch (err) {
      if (err.code !== 'ERR_STREAM_PREMATURE_CLOSE') throw err; // the client stopped reading
    }
    return undefined;
  }
  const bytes = await readFile(path);
  const third = Math.ceil(bytes.length / 3);
  for (let start = 0; start < bytes.length; start += third) {
    if (start > 0) await pause(30);
    if (res.destroyed) return undefined;
    res.write(bytes.subarray(start, start + third));
  }
  return res.end();
}

export function register(router, { state, deployment }) {
  const endpoint = updateEndpoint(deployment);
  const files = filesPath(endpoint.path);
  const filesBase = (req) => `${endpoint.origin ?? `http://${req.headers.host}`}${files}`;

  router.get(manifestPattern(endpoint.path), async ({ req, res, params }) => {
    const current = params.current_version ?? hostVersion();
    const version = offeredVersion(state.valueOf('update', 'offer'), current);
    const form = state.valueOf('update', 'form') ?? 'dynamic';
    // The dynamic form answers for the one platform the demo has an installer for.
    if (version === null || (form === 'dynamic' && `${params.target}-${params.arch}` !== demoPlatform)) {
      return sendEmpty(res, 204);
    }
    const manifest = await buildManifest({
      version,
      form,
      variantName: state.valueOf('update', 'installer') ?? 'signed',
      filesBase: filesBase(req),
    });
    return sendJson(res, 200, manifest);
  });

  router.get(`${files}:file`, ({ req, res, params }) => {
    if (!servedFiles.has(params.file)) throw new HttpError(404, `no installer "${params.file}"`);
    return sendInstaller(req, res, join(updatesDir(), params.file), params.file, {
      chunked: state.valueOf('update', 'chunked') === true,
    });
  });
}
