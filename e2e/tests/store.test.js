// The JSON store on disk as the running app leaves it: the temporaries of writes that were
// killed half-way go at start, the app's folders are the user's alone, links in the store
// are not followed and document names up to the system's limit work.
import assert from 'node:assert/strict';
import { chmodSync, mkdirSync, readdirSync, readFileSync, statSync, symlinkSync, writeFileSync } from 'node:fs';
import { test } from 'node:test';
import { join } from 'node:path';
import { useDesktop } from '../lib/fixture.js';
import { launchApp, makeRunDir, removeRunDir } from '../lib/app.js';
import { invoke, waitForUi } from '../lib/ui.js';

const desktop = useDesktop();
const mode = (path) => statSync(path).mode & 0o777;

test('the store at start and through the bridge', { timeout: 120000 }, async () => {
  // What an earlier version left: open folders and the temporaries of two killed writes.
  const run = makeRunDir();
  const data = join(run.folders.XDG_DATA_HOME, 'net.velmora.papp');
  const store = join(data, 'cache');
  const webviewCache = join(run.folders.XDG_CACHE_HOME, 'net.velmora.papp');
  for (const folder of [store, webviewCache]) mkdirSync(folder, { recursive: true, mode: 0o755 });
  for (const folder of [data, store, webviewCache]) chmodSync(folder, 0o755);
  writeFileSync(join(store, 'animes.json'), '{"kept": true}');
  writeFileSync(join(store, '.velmora-write-Q1w2E3'), 'x'.repeat(4096));
  writeFileSync(join(store, '.velmora-write-r4T5y6'), 'half');
  writeFileSync(join(store, 'notes.txt'), 'not ours to remove');
  writeFileSync(join(run.dir, 'secret.txt'), 'outside the store');
  symlinkSync(join(run.dir, 'secret.txt'), join(store, 'linked.json'));

  const app = await launchApp({ display: desktop.display, reuse: run });
  try {
    await waitForUi(app.session);
    assert.deepEqual(readdirSync(store).sort(), ['animes.json', 'linked.json', 'notes.txt']);
    for (const folder of [data, store, join(data, 'webview'), webviewCache]) {
      assert.equal(mode(folder).toString(8), '700', folder);
    }
    assert.deepEqual(await invoke(app.session, 'read_json', { filename: 'animes.json' }), { value: '{"kept": true}' });
    assert.deepEqual(await invoke(app.session, 'read_json', { filename: 'linked.json' }), {
      error: 'Too many levels of symbolic links (os error 40)',
    });

    const longName = `${'n'.repeat(250)}.json`; // 255 bytes, the system's limit
    assert.deepEqual(await invoke(app.session, 'write_json', { filename: longName, data: '{"long": 1}' }), { value: null });
    assert.deepEqual(await invoke(app.session, 'read_json', { filename: longName }), { value: '{"long": 1}' });
    assert.equal(readFileSync(join(store, longName), 'utf8'), '{"long": 1}');
    assert.equal(readFileSync(join(run.dir, 'secret.txt'), 'utf8'), 'outside the store');
  } finally {
    await app.close();
    removeRunDir(run.dir);
  }
});
