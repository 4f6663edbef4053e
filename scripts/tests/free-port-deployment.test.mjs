// The test run's deployment: the demo's, with each stand-in address on an origin of its own.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const demoFile = resolve(root, 'config/demo.json');

test('gives every stand-in address an origin of its own and leaves the rest as it was', (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'velmora-deployment-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const out = join(dir, 'deployment.json');
  const run = spawnSync(process.execPath, [resolve(root, 'scripts/free-port-deployment.mjs'), demoFile, out], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);

  const demo = JSON.parse(readFileSync(demoFile, 'utf8'));
  const spread = JSON.parse(readFileSync(out, 'utf8'));
  assert.equal(run.stdout.trim(), new URL(spread.API_BASE_URL).port, 'prints the API port');
  const addresses = Object.keys(demo).filter((name) => /^(https?|wss?):\/\/127\.0\.0\.1:/.test(demo[name]));
  assert.ok(addresses.length >= 9, `the demo's addresses: ${addresses}`);
  const origins = addresses.map((name) => new URL(spread[name]).host);
  assert.equal(new Set(origins).size, addresses.length, `one origin each: ${origins}`);
  for (const name of Object.keys(demo)) {
    if (!addresses.includes(name)) {
      assert.deepEqual(spread[name], demo[name], name);
      continue;
    }
    const [before, after] = [new URL(demo[name]), new URL(spread[name])];
    assert.equal(after.hostname, '127.0.0.1', name);
    assert.notEqual(after.port, before.port, name);
    assert.equal(spread[name].replace(after.port, before.port), demo[name], `${name} keeps its scheme and path`);
  }
});
