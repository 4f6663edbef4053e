import { ALT_WEBSITE_URL, WEBSITE_URL } from '../config.js';

// Pages of the service's websites that the client opens in the browser.

/** A title's page on the 4K website. */
export const altWebsiteTitleUrl = (id) => `${ALT_WEBSITE_URL}/anime/${Number(id)}`;

/** The page where a user subscribes to Premium. */
export const premiumPageUrl = () => `${WEBSITE_URL}premium`;

/** The website's host name, as the player names it in copied texts. */
export const websiteHostName = () => new URL(WEBSITE_URL).hostname;
