import { describe, expect, it } from 'vitest';
import { ALT_WEBSITE_URL, WEBSITE_URL } from '../config.js';
import { altWebsiteTitleUrl, premiumPageUrl, websiteHostName } from './website.js';

describe('website pages', () => {
  it.each([
    ['a title on the 4K website, by its numeric id', () => altWebsiteTitleUrl('12'), `${ALT_WEBSITE_URL}/anime/12`],
    ['the Premium page', premiumPageUrl, `${WEBSITE_URL}premium`],
  ])('%s', (_, make, expected) => {
    expect(make()).toBe(expected);
  });

  it('the website host name is the bare name: no scheme, port or path', () => {
    const name = websiteHostName();
    expect(name).toMatch(/^[^:/]+$/);
    expect(WEBSITE_URL).toContain(`//${name}`);
  });
});
