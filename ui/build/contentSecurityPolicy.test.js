// @vitest-environment node
// How the policy follows the deployment; what it lets a page load and refuses is tried in the
// real web view by the end-to-end suite (e2e/tests/content-security-policy.test.js).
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
const withPlain = (names) => ({ ...deployment, ...Object.fromEntries(names.map((name) => [name, deployment[name].replace('https:', 'http:')])) });
const plainDirectives = (settings) =>
  Object.entries(directives(contentSecurityPolicy(settings)))
    .filter(([, sources]) => sources.includes('http:'))
    .map(([name]) => name)
    .sort();

describe('contentSecurityPolicy', () => {
  it('keeps scripts, plugins, <base> and forms shut whatever the deployment', () => {
    for (const settings of [deployment, withPlain(Object.keys(deployment).filter((n) => n !== 'EVENTS_WS_URL'))]) {
      const policy = directives(contentSecurityPolicy(settings));
      expect(policy['script-src']).toEqual(["'self'"]);
      expect(policy['default-src']).toEqual(["'self'"]);
      expect([policy['object-src'], policy['base-uri'], policy['form-action']]).toEqual([["'none'"], ["'none'"], ["'none'"]]);
      expect(policy['style-src']).not.toContain('https:');
    }
  });

  it.each([
    { plain: [], directives: [] },
    { plain: ['ICON_FONT_STYLESHEET_URL'], directives: ['font-src'] },
    { plain: ['API_BASE_URL'], directives: ['connect-src', 'frame-src', 'img-src'] },
    { plain: ['SOURCES_BASE_URL'], directives: ['connect-src', 'media-src'] },
    { plain: ['MEDIA_BASE_URL'], directives: ['connect-src', 'img-src', 'media-src'] },
    { plain: ['WEBSITE_URL', 'ALT_WEBSITE_URL'], directives: [] },
  ])('allows plain http only where a plain-http setting leads: $plain', ({ plain, directives: expected }) => {
    expect(plainDirectives(withPlain(plain))).toEqual(expected);
  });

  it('allows any https address where a real deployment serves from hosts no setting names', () => {
    const policy = directives(contentSecurityPolicy(deployment));
    for (const name of ['font-src', 'img-src', 'media-src', 'connect-src', 'frame-src']) expect(policy[name], name).toContain('https:');
  });

  it('refuses an address it cannot read, naming the setting', () => {
    expect(() => contentSecurityPolicy({ ...deployment, MEDIA_BASE_URL: 'media/' })).toThrow('MEDIA_BASE_URL is not an absolute address');
  });
});
