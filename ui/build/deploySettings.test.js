// @vitest-environment node
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { loadDeploySettings, UI_SETTING_NAMES } from './deploySettings.js';

const complete = Object.fromEntries(UI_SETTING_NAMES.map((name) => [name, `http://127.0.0.1:1/${name}/`]));

describe('loadDeploySettings', () => {
  let dir;
  const write = (text) => {
    const file = path.join(dir, 'deploy.json');
    writeFileSync(file, text);
    return file;
  };

  beforeEach(() => {
    dir = mkdtempSync(path.join(tmpdir(), 'velmora-deploy-'));
  });
  afterEach(() => {
    rmSync(dir, { recursive: true, force: true });
  });

  it('returns the UI settings and leaves the host-only ones out', () => {
    const file = write(JSON.stringify({ ...complete, UPDATER_PUBKEY: 'key', DISCORD_CLIENT_ID: '1' }));
    expect(loadDeploySettings(file)).toStrictEqual(complete);
  });

  it.each([
    ['a missing file', null, /Cannot read deployment settings .*absent\.json/],
    ['broken JSON', '{"API_BASE_URL": ', /are not valid JSON/],
    ['a JSON list', '[]', /must be a JSON object/],
    ['JSON null', 'null', /must be a JSON object/],
  ])('names the problem for %s', (_, text, message) => {
    const file = text === null ? path.join(dir, 'absent.json') : write(text);
    expect(() => loadDeploySettings(file)).toThrow(message);
  });

  it('lists every setting that is missing, empty or not a text', () => {
    const { MEDIA_BASE_URL, EVENTS_WS_URL, ...rest } = complete;
    const file = write(JSON.stringify({ ...rest, WEBSITE_URL: '', CORS_PROXY_URL: 7 }));
    expect(() => loadDeploySettings(file)).toThrow(
      /lack a non-empty text for: MEDIA_BASE_URL, WEBSITE_URL, CORS_PROXY_URL, EVENTS_WS_URL$/,
    );
  });
});
