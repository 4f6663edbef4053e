import { describe, expect, it } from 'vitest';
import { MEDIA_BASE_URL } from '../config.js';
import { avatarUrl, bannerUrl } from './media.js';

describe('user pictures on the media host', () => {
  it.each([
    ['mira', `${MEDIA_BASE_URL}media/user/mira/60`, `${MEDIA_BASE_URL}media/userbanner/mira`],
    ['a b/c#d', `${MEDIA_BASE_URL}media/user/a%20b%2Fc%23d/60`, `${MEDIA_BASE_URL}media/userbanner/a%20b%2Fc%23d`],
  ])('%s', (username, avatar, banner) => {
    expect(avatarUrl(username)).toBe(avatar);
    expect(bannerUrl(username)).toBe(banner);
  });
});
