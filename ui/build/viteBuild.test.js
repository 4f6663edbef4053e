// @vitest-environment node
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { JSDOM } from 'jsdom';
import { build } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { contentSecurityPolicy } from './contentSecurityPolicy.js';
import { loadDeploySettings } from './deploySettings.js';
import { withIconNames } from './iconFontLink.js';
import { textFontStylesheetUrl } from './webFonts.js';
import { ICON_NAMES } from '../src/shared/iconNames.js';

const uiDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');

// The host embeds exactly what this build writes, so its shape is checked on a real build.
describe('vite build output', () => {
  let outDir;
  let head;
  let body;

  beforeAll(async () => {
    outDir = mkdtempSync(path.join(tmpdir(), 'velmora-ui-build-'));
    await build({
      configFile: path.join(uiDir, 'vite.config.js'),
      logLevel: 'silent',
      build: { outDir, emptyOutDir: true },
    });
    const { document } = new JSDOM(readFileSync(path.join(outDir, 'index.html'), 'utf8')).window;
    head = document.head;
    body = document.body;
  }, 120_000);

  const assetNamed = (pattern) => readdirSync(path.join(outDir, 'assets')).find((name) => pattern.test(name));
  const entryScript = () => assetNamed(/^index-.*\.js$/);
  const hlsChunk = () => assetNamed(/^hls-.*\.js$/);
  const readAsset = (name) => readFileSync(path.join(outDir, 'assets', name), 'utf8');

  afterAll(() => {
    rmSync(outDir, { recursive: true, force: true });
  });

  it('is the entry page, the icon, the entry script, the hls.js chunk and one stylesheet', () => {
    expect(readdirSync(outDir).sort()).toEqual(['assets', 'icon.svg', 'index.html']);
    const assets = readdirSync(path.join(outDir, 'assets'));
    expect(assets).toHaveLength(3);
    expect(assets.filter((name) => /^index-[\w-]{8}\.js$/.test(name))).toHaveLength(1);
    expect(assets.filter((name) => /^hls-[\w-]{8}\.js$/.test(name))).toHaveLength(1);
    expect(assets.filter((name) => /^index-[\w-]{8}\.css$/.test(name))).toHaveLength(1);
  });

  it('keeps hls.js out of the entry script, which fetches the chunk only when asked', () => {
    const entry = readAsset(entryScript());
    const chunk = readAsset(hlsChunk());
    // An event name hls.js defines stands for its code.
    expect(chunk).toContain('hlsMediaAttached');
    expect(entry).not.toContain('hlsMediaAttached');
    expect(entry).toContain(hlsChunk());
    const scripts = [...head.ownerDocument.querySelectorAll('script, link[rel="modulepreload"]')].map((el) => el.getAttribute('src') ?? el.getAttribute('href'));
    expect(scripts).toEqual([`/assets/${entryScript()}`]);
  });

  it('links icon, icon font, script and stylesheet in that order', () => {
    const deploy = loadDeploySettings(process.env.VELMORA_DEPLOY || path.join(uiDir, '..', 'config', 'demo.json'));
    const assets = readdirSync(path.join(outDir, 'assets'));
    const script = `/assets/${entryScript()}`;
    const style = `/assets/${assets.find((name) => name.endsWith('.css'))}`;

    const linked = [...head.querySelectorAll('link, script')].map((el) => ({
      tag: el.tagName.toLowerCase(),
      rel: el.getAttribute('rel'),
      type: el.getAttribute('type'),
      url: el.getAttribute('href') ?? el.getAttribute('src'),
      crossorigin: el.getAttribute('crossorigin'),
    }));
    expect(linked).toEqual([
      { tag: 'link', rel: 'icon', type: 'image/svg+xml', url: '/icon.svg', crossorigin: null },
      { tag: 'link', rel: 'stylesheet', type: null, url: withIconNames(deploy.ICON_FONT_STYLESHEET_URL, ICON_NAMES), crossorigin: null },
      { tag: 'script', rel: null, type: 'module', url: script, crossorigin: '' },
      { tag: 'link', rel: 'stylesheet', type: null, url: style, crossorigin: '' },
    ]);
  });

  it('opens the stylesheet with the imports of the text font and the icons the UI draws from the web-font service', () => {
    const deploy = loadDeploySettings(process.env.VELMORA_DEPLOY || path.join(uiDir, '..', 'config', 'demo.json'));
    const css = readAsset(readdirSync(path.join(outDir, 'assets')).find((name) => name.endsWith('.css')));
    const imports = [...css.matchAll(/@import (?:url\()?["']?([^"')]+)["']?\)?;/g)].map((m) => [m.index, m[1]]);
    expect(imports.map(([, url]) => url)).toEqual([
      textFontStylesheetUrl(deploy.ICON_FONT_STYLESHEET_URL),
      withIconNames(deploy.ICON_FONT_STYLESHEET_URL, ICON_NAMES),
    ]);
    // An @import after any rule is ignored by the engine.
    expect(css.slice(0, imports[1][0]).replace(/@import [^;]+;/g, '').trim()).toBe('');
  });

  it("opens its head with the deployment's Content-Security-Policy, before anything it governs", () => {
    const deploy = loadDeploySettings(process.env.VELMORA_DEPLOY || path.join(uiDir, '..', 'config', 'demo.json'));
    const policy = head.querySelector('meta[http-equiv="Content-Security-Policy"]');
    expect(policy.getAttribute('content')).toBe(contentSecurityPolicy(deploy));
    const first = [...head.children].find((el) => el.matches('link, script, style, meta[http-equiv]'));
    expect(first).toBe(policy);
  });

  it('has the language, viewport, a title and one empty root element', () => {
    expect(head.ownerDocument.documentElement.getAttribute('lang')).toBe('en');
    expect(head.querySelector('meta[charset]').getAttribute('charset')).toBe('UTF-8');
    expect(head.querySelector('meta[name="viewport"]').getAttribute('content')).toBe('width=device-width, initial-scale=1.0');
    expect(head.ownerDocument.title).not.toBe('');
    expect(body.innerHTML.trim()).toBe('<div id="root"></div>');
  });

  it('compiles the deployment settings into the script', () => {
    const deploy = loadDeploySettings(process.env.VELMORA_DEPLOY || path.join(uiDir, '..', 'config', 'demo.json'));
    const code = readAsset(entryScript());
    expect(code).not.toContain('__VELMORA_DEPLOY__');
    expect(code).toContain(JSON.stringify(deploy.MEDIA_BASE_URL).slice(1, -1));
  });
});
