// Avatars and banners users uploaded. An upload is not served at once: the media host
// takes it up `delayMs` after it arrived (the client tells the user it "will be updated
// soon"), and from then on serves the newest upload taken up. With a state folder the
// uploads outlast a restart.
import { expect, keptPart } from '../kept/parts.js';
import { findUserByName } from '../users/demoUsers.js';
import { imageInfo } from './imageInfo.js';

export const UPLOAD_KINDS = ['avatar', 'banner'];
export const UPLOAD_LIMIT_BYTES = 10 * 1024 * 1024;
export const PUBLISH_DELAY_MS = 3000;

export class UploadError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

export function createUploadStore({ now = Date.now, onChange = () => {} } = {}) {
  const uploads = []; // oldest first: { seq, username, kind, bytes, type, width, height, receivedAt, publishAt }
  let nextSeq = 1;

  return {
    /** Keeps an uploaded image; it is served from `delayMs` on. Throws an UploadError for what is no image. */
    add(username, kind, bytes, { delayMs = PUBLISH_DELAY_MS } = {}) {
      if (!UPLOAD_KINDS.includes(kind)) throw new UploadError(404, `no upload kind "${kind}"; known: ${UPLOAD_KINDS.join(', ')}`);
      if (bytes.length === 0) throw new UploadError(400, 'the uploaded file is empty');
      if (bytes.length > UPLOAD_LIMIT_BYTES) {
        throw new UploadError(413, `the uploaded file has ${bytes.length} bytes; at most ${UPLOAD_LIMIT_BYTES} are taken`);
      }
      const info = imageInfo(bytes);
      if (!info) throw new UploadError(415, 'the uploaded file is no PNG, JPEG, GIF or WebP image');
      const receivedAt = now();
      const upload = { seq: nextSeq++, username, kind, bytes, ...info, receivedAt, publishAt: receivedAt + delayMs };
      uploads.push(upload);
      onChange();
      return upload;
    },

    /** The newest upload of this kind that the media host serves by now, or null. */
    served(username, kind) {
      const t = now();
      for (let i = uploads.length - 1; i >= 0; i -= 1) {
        const u = uploads[i];
        if (u.username === username && u.kind === kind && u.publishAt <= t) return u;
      }
      return null;
    },

    /** Every upload, oldest first, without its bytes. */
    list: () => uploads.map(({ bytes, ...rest }) => ({ ...rest, size: bytes.length })),

    reset() {
      uploads.length = 0;
      nextSeq = 1;
      onChange();
    },

    /** Every upload with its bytes in base64. */
    snapshot: () => ({ nextSeq, uploads: uploads.map((u) => ({ ...u, bytes: u.bytes.toString('base64') })) }),

    restore(value) {
      expect(Number.isInteger(value?.nextSeq) && Array.isArray(value.uploads), '{ nextSeq, uploads }');
      const restored = value.uploads.map((u) => {
        expect(findUserByName(u?.username) && UPLOAD_KINDS.includes(u.kind) && typeof u.bytes === 'string', 'an upload of a demo user');
        const bytes = Buffer.from(u.bytes, 'base64');
        expect(imageInfo(bytes), `the bytes of an image in upload ${u.seq}`);
        return { ...u, bytes };
      });
      uploads.splice(0, uploads.length, ...restored);
      nextSeq = value.nextSeq;
    },
  };
}

const uploadsChanged = keptPart('uploads', { snapshot: () => uploadStore.snapshot(), restore: (value) => uploadStore.restore(value) });
export const uploadStore = createUploadStore({ onChange: () => uploadsChanged() });
