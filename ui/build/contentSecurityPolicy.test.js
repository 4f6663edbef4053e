// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { contentSecurityPolicy } from './contentSecurityPolicy.js';

const deployment = {
  API_BASE_URL: 'https://api.example/api/',
  ALT_WEBSITE_URL: 'https://alt.example',
  MEDIA_BASE_URL: 'https://media.example/',
  SOURCES_BASE_URL: 'https://sources.example/v1/',
  WEBSITE_URL: 'https://site.example/',
  CORS_PROXY_URL: 'https://proxy.example/cors/',
  EVENTS_WS_URL: 'wss://api.example/events',
  CONNECTION_INFO_URL: 'https://info.example/i',
  ICON_FONT_STYLESHEET_URL: 'https://fonts.example/css2?family=Material+Symbols+Rounded',
};

const directives = (policy) => Object.fromEntries(policy.split('; ').map((d) => [d.split(' ')[0], d.split(' ').slice(1)]));

describe('contentSecurityPolicy', () => {
  it('lets scripts come only from the app, and everything else only from the hosts the deployment names', () => {
    const service = ['https://api.example', 'https://sources.example', 'https://info.example', 'https://media.example', 'https://proxy.example'];
    expect(directives(contentSecurityPolicy(deployment))).toEqual({
      'default-src': ["'self'"],
      'script-src': ["'self'"],
      'worker-src': ["'self'", 'blob:'],
      'style-src': ["'self'", 'https://fonts.example'],
      'font-src': ["'self'", 'https://fonts.example'],
      'img-src': ["'self'", 'data:', 'blob:', ...service],
      'media-src': ["'self'", 'blob:', ...service],
      'connect-src': ["'self'", ...service, 'https://fonts.example'],
      'frame-src': service,
      'object-src': ["'none'"],
      'base-uri': ["'none'"],
      'form-action': ["'none'"],
    });
  });

  it('names a host once however many settings share it, keeps ports, and leaves out the websites and the events socket', () => {
    const port = 'http://127.0.0.1:47380';
    const local = Object.fromEntries(Object.entries(deployment).map(([name]) => [name, `${port}/${name.toLowerCase()}/`]));
    local.EVENTS_WS_URL = 'ws://127.0.0.1:47380/events';
    local.WEBSITE_URL = 'https://site.example/';
    const policy = directives(contentSecurityPolicy(local));
    expect(policy['connect-src']).toEqual(["'self'", port]);
    expect(policy['frame-src']).toEqual([port]);
    expect(JSON.stringify(policy)).not.toMatch(/site\.example|ws:/);
  });

  it('refuses an address it cannot read, naming the setting', () => {
    expect(() => contentSecurityPolicy({ ...deployment, MEDIA_BASE_URL: 'media/' })).toThrow('MEDIA_BASE_URL is not an absolute address');
  });
});
