import { MEDIA_BASE_URL } from '../config.js';

// Images the media host serves for users. The name is one path segment, escaped so that
// any name names its own picture.
const segment = (username) => encodeURIComponent(username ?? '');

/** A user's avatar, as the 60-pixel image every list and bar shows. */
export const avatarUrl = (username) => `${MEDIA_BASE_URL}media/user/${segment(username)}/60`;

/** A user's profile banner. */
export const bannerUrl = (username) => `${MEDIA_BASE_URL}media/userbanner/${segment(username)}`;
