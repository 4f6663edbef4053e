import { MEDIA_BASE_URL } from '../config.js';

// Images the media host serves for users.

/** A user's avatar, as the 60-pixel image every list and bar shows. */
export const avatarUrl = (username) => `${MEDIA_BASE_URL}media/user/${username}/60`;
