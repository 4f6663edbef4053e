/* global __VELMORA_DEPLOY__ */
// Deployment settings, compiled in by the build from the deployment's JSON file.
const deploy = __VELMORA_DEPLOY__;

export const API_BASE_URL = deploy.API_BASE_URL;
export const ALT_WEBSITE_URL = deploy.ALT_WEBSITE_URL;
export const MEDIA_BASE_URL = deploy.MEDIA_BASE_URL;
export const SOURCES_BASE_URL = deploy.SOURCES_BASE_URL;
export const WEBSITE_URL = deploy.WEBSITE_URL;
export const CORS_PROXY_URL = deploy.CORS_PROXY_URL;
export const EVENTS_WS_URL = deploy.EVENTS_WS_URL;
export const CONNECTION_INFO_URL = deploy.CONNECTION_INFO_URL;
export const ICON_FONT_STYLESHEET_URL = deploy.ICON_FONT_STYLESHEET_URL;
