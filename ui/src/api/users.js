import { RECORD, request } from './request.js';

/**
 * @typedef {object} UserInfo A user record as `users/me` and "users/info/<name>" answer it.
 * @property {string|number} id compared for equality only; contains "-"
 * @property {string} username
 * @property {number} level
 * @property {*} sub truthy while the user has Premium
 * @property {{endDate: string}[]} [subscriptions]
 */

/** The signed-in user's record; a refused session rejects with an ApiError of status 403. */
export const fetchCurrentUser = ({ signal } = {}) => request('GET', 'users/me', { signal });

/** Any user's record, by user name. */
export const fetchUser = (username, { signal } = {}) =>
  request('GET', `users/info/${encodeURIComponent(username)}`, { signal, expect: RECORD });

export const UPLOAD_KINDS = ['avatar', 'banner'];

/** Uploads a new avatar or banner image (a Blob or File) as the form field "upload". The answer is not read. */
export async function uploadProfileImage(kind, image, { signal } = {}) {
  if (!UPLOAD_KINDS.includes(kind)) throw new TypeError(`Unknown upload kind ${JSON.stringify(kind)}`);
  const form = new FormData();
  form.append('upload', image);
  await request('POST', `media/a/upload/${kind}`, { body: form, signal });
}
