// Where a 20 MB write_json and read_json spend their time: the same calls as
// bench/bridge.mjs makes, `ROUNDS` of each, meant to run under a sampling profiler
// (perf record -a -g -- node bench/profile-store.mjs write 10).
//
//   node bench/profile-store.mjs <write|read> [ROUNDS=10]
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { startDesktop } from '../e2e/lib/display.js';
import { launchApp } from '../e2e/lib/app.js';
import { waitForUi } from '../e2e/lib/ui.js';

const root = resolve(import.meta.dirname, '..');
const bulkTextScript = readFileSync(join(root, 'bench/bulk-text.js'), 'utf8');
const [kind = 'write', rounds = '10'] = process.argv.slice(2);

const desktop = await startDesktop({ windowManager: false });
const app = await launchApp({ display: desktop.display });
try {
  const { session } = app;
  await waitForUi(session);
  await session.setTimeouts({ script: 600000 });
  const result = await session.executeAsyncScript(
    `const [kind, rounds, done] = arguments;
     ${bulkTextScript}
     const bridge = window.__HOST_BRIDGE__;
     (async () => {
       // The document of the measurement, written once for the reads.
       let text = null;
       await timeBulkText(async (data) => { text = data; }, async () => text);
       await bridge.invoke("write_json", { filename: "animes.json", data: text });
       const started = performance.now();
       for (let i = 0; i < rounds; i++) {
         if (kind === "write") await bridge.invoke("write_json", { filename: "animes.json", data: text });
         else if ((await bridge.invoke("read_json", { filename: "animes.json" })).length !== text.length) throw new Error("short");
       }
       return (performance.now() - started) / rounds;
     })().then(done, (e) => done({ error: String(e) }));`,
    [kind, Number(rounds)],
  );
  if (result.error) throw new Error(result.error);
  console.log(`${kind}_json of the 20 MB document: ${result.toFixed(0)} ms a call over ${rounds} calls`);
} finally {
  await app.close();
  await desktop.close();
}
