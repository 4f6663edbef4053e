import { ALT_WEBSITE_URL } from '../config.js';

// Pages of the service's websites that the client opens in the browser.

/** A title's page on the 4K website. */
export const altWebsiteTitleUrl = (id) => `${ALT_WEBSITE_URL}/anime/${Number(id)}`;
