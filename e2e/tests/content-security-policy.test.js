// The entry page's Content-Security-Policy in the real web view, against a deployment spread
// over origins as a real one is: what the app needs from the hosts a real deployment uses
// loads, including hosts that no setting names; scripts from anywhere but the app, plugins,
// <base> and frames of data: documents are refused.
import assert from 'node:assert/strict';
import { useDesktop } from '../lib/fixture.js';
import { deployment } from '../lib/paths.js';
import { waitForIconFont, waitForUi } from '../lib/ui.js';
import { openEpisode, waitForPlayback } from './support/player.js';

const desktop = useDesktop({ service: true });

// Adds one element to the page and answers how it went: "loaded", "refused" (the policy
// reported it) or "failed". `kind`: img, video, fetch, frame, script, inline-script, object,
// stylesheet, base.
const probe = `
  const [kind, url, done] = arguments;
  const refusals = [];
  const listen = (e) => refusals.push(e.violatedDirective);
  document.addEventListener('securitypolicyviolation', listen);
  let settled = false;
  const finish = (outcome) => {
    if (settled) return;
    settled = true;
    // A refusal is reported a moment after the element gives up.
    setTimeout(() => {
      document.removeEventListener('securitypolicyviolation', listen);
      done(refusals.length > 0 ? 'refused' : outcome);
    }, 300);
  };
  setTimeout(() => finish('failed (no answer in 5 s)'), 5000);
  const add = (tag, attrs, ok = 'load') => {
    const el = Object.assign(document.createElement(tag), attrs);
    el.addEventListener(ok, () => finish('loaded'));
    el.addEventListener('error', () => finish('failed'));
    document.body.append(el);
    return el;
  };
  switch (kind) {
    case 'img': add('img', { src: url }); break;
    case 'video': add('video', { src: url, preload: 'metadata', muted: true }, 'loadedmetadata'); break;
    case 'fetch': fetch(url).then((res) => finish(res.ok ? 'loaded' : 'failed ' + res.status), () => finish('failed')); break;
    case 'frame': add('iframe', { src: url }); break;
    case 'script': add('script', { src: url }); break;
    case 'inline-script': {
      window.__inlineRan = false;
      add('script', { textContent: 'window.__inlineRan = true;' });
      setTimeout(() => finish(window.__inlineRan ? 'loaded' : 'failed'), 500);
      break;
    }
    case 'object': add('object', { data: url, type: 'text/html' }); break;
    case 'stylesheet': add('link', { rel: 'stylesheet', href: url }); break;
    case 'base': {
      const before = document.baseURI;
      document.head.append(Object.assign(document.createElement('base'), { href: url }));
      setTimeout(() => finish(document.baseURI !== before ? 'loaded' : 'failed'), 300);
      break;
    }
  }`;

desktop.test('loads what a spread deployment serves, from hosts no setting names too, and refuses the rest', async (app) => {
  const { session } = app;
  const settings = deployment();
  const { cdn, outsidePlayer } = desktop.service.origins;
  const api = new URL(settings.API_BASE_URL).origin;
  await waitForUi(session);

  const cases = [
    { kind: 'img', url: `${settings.MEDIA_BASE_URL}posters/1.jpg`, expected: 'loaded' },
    { kind: 'video', url: `${cdn}/media/mp4/720.mp4`, expected: 'loaded' },
    { kind: 'fetch', url: `${cdn}/media/hls/720/index.m3u8`, expected: 'loaded' },
    { kind: 'frame', url: `${outsidePlayer}/outside-player/embed/1?autoplay=false`, expected: 'loaded' },
    { kind: 'inline-script', url: '', expected: 'refused', directive: 'script-src' },
    { kind: 'script', url: `${api}/outside-player/assets/page.js`, expected: 'refused', directive: 'script-src' },
    { kind: 'object', url: `${outsidePlayer}/outside-player/embed/1`, expected: 'refused', directive: 'object-src' },
    { kind: 'stylesheet', url: `${cdn}/fonts/css2?family=Open+Sans`, expected: 'refused', directive: 'style-src' },
    { kind: 'frame', url: 'data:text/html,<p>planted</p>', expected: 'refused', directive: 'frame-src' },
    { kind: 'base', url: `${outsidePlayer}/`, expected: 'refused', directive: 'base-uri' },
  ];
  const outcomes = [];
  for (const { kind, url } of cases) outcomes.push(`${kind} ${url}: ${await session.executeAsyncScript(probe, [kind, url])}`);
  assert.deepEqual(
    outcomes,
    cases.map(({ kind, url, expected }) => `${kind} ${url}: ${expected}`),
  );

  // The refusals reach the app's output, where every test's are looked for, with the directive.
  const refused = app.acceptViolations();
  assert.deepEqual(
    refused.map((v) => v.directive).sort(),
    cases.filter((c) => c.directive).map((c) => c.directive).sort(),
    refused.map((v) => v.line).join('\n'),
  );
  assert.ok(refused.some((v) => v.blocked.startsWith(`${api}/outside-player/assets/page.js`)), 'names the blocked address');
});

desktop.test("the icon font's files and an outside source's stream come from origins no setting names", async ({ session }) => {
  const { cdn, fontFiles } = desktop.service.origins;
  await waitForUi(session);
  await waitForIconFont(session);
  const hostsOf = async (path) => [...new Set((await desktop.service.requests(`?method=GET&path=${path}`)).map((r) => `http://${r.headers.host}`))];
  assert.deepEqual(await hostsOf('/fonts/files/*'), [fontFiles]);

  // Episode 4 has no uploads: it plays Kodik's stream, which lies on the sources' CDN.
  await openEpisode(session, desktop.service, { index: 3 });
  await waitForPlayback(session);
  assert.deepEqual(await hostsOf('/media/hls/*'), [cdn]);
});
