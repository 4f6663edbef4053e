// The entry script as the harness starts it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { runService as run } from './helpers.js';

async function freePort() {
  const srv = createServer();
  await new Promise((r) => srv.listen(0, '127.0.0.1', r));
  const { port } = srv.address();
  await new Promise((r) => srv.close(r));
  return port;
}

test('listens on the port of API_BASE_URL from the deployment file and answers /health', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'velmora-service-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const port = await freePort();
  const config = join(dir, 'deploy.json');
  writeFileSync(config, JSON.stringify({ API_BASE_URL: `http://127.0.0.1:${port}/api/` }));
  for (const [how, args, env] of [
    ['--config', ['--config', config], {}],
    ['VELMORA_DEPLOY', [], { VELMORA_DEPLOY: config }],
  ]) {
    const { child, listening, exited } = run(args, env);
    const { url, port: actual } = await listening;
    assert.equal(actual, port, how);
    assert.deepEqual(await (await fetch(`${url}/health`)).json(), { ok: true });
    child.kill('SIGTERM');
    assert.equal((await exited).code, 0, how);
  }
});

test('--port overrides the deployment port', async () => {
  const { child, listening, exited } = run(['--port', '0']);
  const { url, port } = await listening;
  assert.notEqual(port, 47380);
  assert.equal((await fetch(`${url}/health`)).status, 200);
  child.kill('SIGTERM');
  await exited;
});

test('bad start options end with exit code 2 and a reason', async (t) => {
  const dir = mkdtempSync(join(tmpdir(), 'velmora-service-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const notJson = join(dir, 'bad.json');
  writeFileSync(notJson, '{');
  const noApi = join(dir, 'noapi.json');
  writeFileSync(noApi, '{"MEDIA_BASE_URL":"http://127.0.0.1:1/"}');
  const cases = [
    [['--config', join(dir, 'missing.json')], /cannot read deployment file .*missing\.json/],
    [['--config', notJson], /is not valid JSON/],
    [['--config', noApi], /has no API_BASE_URL/],
    [['--port', 'eighty'], /--port must be 0-65535, got "eighty"/],
    [['--verbose'], /Unknown option '--verbose'[\s\S]*usage:/],
  ];
  for (const [args, reason] of cases) {
    const { code, stderr } = await run(args).exited;
    assert.equal(code, 2, args.join(' '));
    assert.match(stderr, reason, args.join(' '));
  }
});
