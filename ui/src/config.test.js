// @vitest-environment node
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { UI_SETTING_NAMES } from '../build/deploySettings.js';
import * as config from './config.js';

describe('config', () => {
  it('exports every UI setting of the deployment file under its own name', () => {
    const file = process.env.VELMORA_DEPLOY || fileURLToPath(new URL('../../config/demo.json', import.meta.url));
    const deployment = JSON.parse(readFileSync(file, 'utf8'));

    expect(Object.keys(config).sort()).toEqual([...UI_SETTING_NAMES].sort());
    for (const name of UI_SETTING_NAMES) {
      expect(config[name], name).toBe(deployment[name]);
    }
  });
});
