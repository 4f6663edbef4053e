// Users' avatars and banners:
//   POST /api/media/a/upload/<avatar|banner>   bearer token; multipart form data whose field "upload" is a
//                                              PNG, JPEG, GIF or WebP image (at most 10 MiB): 201
//                                              {kind, url, type, width, height, publishAt}; the media host
//                                              serves it from publishAt on (3 s later unless switched)
//   GET  <media>media/user/<name>/<size>       the avatar: the newest upload served by now, else a drawn
//                                              letter (SVG); <size> is a whole number 1-4096 and the
//                                              picture is the same at every size (the client scales it)
//   GET  <media>media/userbanner/<name>        the banner, the same way
// <media> is the path of MEDIA_BASE_URL (default /media/). Switch: "upload:delay" = milliseconds
// (0-600000) until an upload is served. Test control: GET /__test/uploads lists what was uploaded.
import { sendJson, HttpError } from '../http.js';
import { signedInUser } from '../auth/signedInUser.js';
import { defineSwitchKind } from '../switches.js';
import { findUserByName } from '../users/demoUsers.js';
import { mediaBase, mediaPathPrefix } from '../catalogue/mediaHost.js';
import { uploadStore, UploadError, UPLOAD_KINDS, PUBLISH_DELAY_MS } from '../community/uploads.js';
import { defaultAvatar, defaultBanner } from '../community/defaultPictures.js';

defineSwitchKind('upload', {
  description: '"upload:delay": milliseconds (0-600000) from an avatar or banner upload until the media host serves it',
  validate: (v) => (Number.isInteger(v) && v >= 0 && v <= 600_000 ? null : 'expected an integer of milliseconds 0-600000'),
});

const pathOf = (kind, username) =>
  kind === 'avatar' ? `media/user/${encodeURIComponent(username)}/60` : `media/userbanner/${encodeURIComponent(username)}`;

async function uploadedFile(req, body) {
  const contentType = req.headers['content-type'] ?? '';
  if (!/^multipart\/form-data\s*;/i.test(contentType)) {
    throw new HttpError(415, `expected multipart/form-data with the field "upload", got "${contentType}"`);
  }
  let form;
  try {
    form = await new Response(body, { headers: { 'content-type': contentType } }).formData();
  } catch (err) {
    throw new HttpError(400, `the form data cannot be read: ${err.message}`);
  }
  const file = form.get('upload');
  if (!(file instanceof Blob)) throw new HttpError(400, 'the form has no file in the field "upload"');
  return Buffer.from(await file.arrayBuffer());
}

function knownUser(name) {
  const user = findUserByName(name);
  if (!user) throw new HttpError(404, `no user "${name}"`);
  return user;
}

function sendPicture(res, upload, drawn) {
  const bytes = upload ? upload.bytes : Buffer.from(drawn);
  res.writeHead(200, {
    'content-type': upload ? upload.type : 'image/svg+xml',
    'content-length': bytes.length,
    // A new upload replaces the picture under the same URL.
    'cache-control': 'no-cache',
  });
  res.end(bytes);
}

export function register(router, { state, deployment }) {
  const prefix = mediaPathPrefix(deployment);
  state.onReset(() => uploadStore.reset());

  router.post('/api/media/a/upload/:kind', async ({ req, res, params, body }) => {
    const me = signedInUser(req);
    if (!UPLOAD_KINDS.includes(params.kind)) {
      throw new HttpError(404, `no upload kind "${params.kind}"; known: ${UPLOAD_KINDS.join(', ')}`);
    }
    const bytes = await uploadedFile(req, body);
    let upload;
    try {
      upload = uploadStore.add(me.username, params.kind, bytes, { delayMs: state.valueOf('upload', 'delay') ?? PUBLISH_DELAY_MS });
    } catch (err) {
      if (err instanceof UploadError) throw new HttpError(err.status, err.message);
      throw err;
    }
    sendJson(res, 201, {
      kind: upload.kind,
      url: `${mediaBase(deployment, req)}${pathOf(upload.kind, me.username)}`,
      type: upload.type,
      width: upload.width,
      height: upload.height,
      publishAt: new Date(upload.publishAt).toISOString(),
    });
  });

  router.get(`${prefix}media/user/:name/:size`, ({ res, params }) => {
    const size = /^\d+$/.test(params.size) ? Number(params.size) : NaN;
    if (!(size >= 1 && size <= 4096)) throw new HttpError(404, `no avatar size "${params.size}"; sizes are 1-4096`);
    const user = knownUser(params.name);
    sendPicture(res, uploadStore.served(user.username, 'avatar'), defaultAvatar(user.username, size));
  });

  router.get(`${prefix}media/userbanner/:name`, ({ res, params }) => {
    const user = knownUser(params.name);
    sendPicture(res, uploadStore.served(user.username, 'banner'), defaultBanner(user.username));
  });

  router.get('/__test/uploads', ({ res }) =>
    sendJson(res, 200, {
      uploads: uploadStore.list().map((u) => ({
        ...u,
        receivedAt: new Date(u.receivedAt).toISOString(),
        publishAt: new Date(u.publishAt).toISOString(),
      })),
    }),
  );
}
