import { readFileSync } from 'node:fs';
import path from 'node:path';

// The settings the UI code reads; host-only settings (updater key, Discord id) stay out of the script.
export const UI_SETTING_NAMES = [
  'API_BASE_URL',
  'ALT_WEBSITE_URL',
  'MEDIA_BASE_URL',
  'SOURCES_BASE_URL',
  'WEBSITE_URL',
  'CORS_PROXY_URL',
  'EVENTS_WS_URL',
  'CONNECTION_INFO_URL',
  'ICON_FONT_STYLESHEET_URL',
];

/** Reads a deployment settings file and returns the UI's settings, or throws naming the problem. */
export function loadDeploySettings(file) {
  const where = path.resolve(file);
  let text;
  try {
    text = readFileSync(where, 'utf8');
  } catch (error) {
    throw new Error(`Cannot read deployment settings ${where}: ${error.message}`);
  }
  let parsed;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    throw new Error(`Deployment settings ${where} are not valid JSON: ${error.message}`);
  }
  if (parsed === null || typeof parsed !== 'object' || Array.isArray(parsed)) {
    throw new Error(`Deployment settings ${where} must be a JSON object`);
  }
  const bad = UI_SETTING_NAMES.filter((name) => typeof parsed[name] !== 'string' || parsed[name] === '');
  if (bad.length > 0) {
    throw new Error(`Deployment settings ${where} lack a non-empty text for: ${bad.join(', ')}`);
  }
  return Object.fromEntries(UI_SETTING_NAMES.map((name) => [name, parsed[name]]));
}
