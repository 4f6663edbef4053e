// Page-bridge figures in the real app: the round trip of "plugin:app|version" (p50, p99
// over 1000 calls) and write_json/read_json of a 20 MB document (median of 5).
//
//   node bench/bridge.mjs
import { startDesktop } from "../e2e/lib/display.js";
import { launchApp } from "../e2e/lib/app.js";
import { waitForUi } from "../e2e/lib/ui.js";

const desktop = await startDesktop({ windowManager: false });
const app = await launchApp({ display: desktop.display });
try {
  const session = app.session;
  await waitForUi(session);
  await session.setTimeouts({ script: 120000 });
  const roundTrip = await session.executeAsyncScript(`
    const done = arguments[0];
    (async () => {
      const bridge = window.__HOST_BRIDGE__;
      for (let i = 0; i < 50; i++) await bridge.invoke("plugin:app|version");
      // The page's clock is coarse (about 1 ms), so calls are timed in batches of 10.
      const batches = [];
      const started = performance.now();
      for (let b = 0; b < 100; b++) {
        const t = performance.now();
        for (let i = 0; i < 10; i++) await bridge.invoke("plugin:app|version");
        batches.push((performance.now() - t) / 10);
      }
      const mean = (performance.now() - started) / 1000;
      batches.sort((a, b) => a - b);
      return { mean, p50: batches[49], p99: batches[98] };
    })().then(done, (e) => done({ error: String(e) }));`);
  console.log(`plugin:app|version round trip over 1000 calls: mean ${roundTrip.mean.toFixed(3)} ms; per-call time of 10-call batches: p50 ${roundTrip.p50.toFixed(2)} ms, p99 ${roundTrip.p99.toFixed(2)} ms`);

  const store = await session.executeAsyncScript(`
    const done = arguments[0];
    (async () => {
      const bridge = window.__HOST_BRIDGE__;
      const record = { id: 1, name: "Ванпанчмен", description: "Сайтама — герой ради забавы. ".repeat(8), poster: "/p/1.jpg" };
      const titles = [];
      let text = "";
      while (new TextEncoder().encode(text).length < 20 * 1024 * 1024) {
        for (let i = 0; i < 5000; i++) titles.push({ ...record, id: titles.length });
        text = JSON.stringify(titles, null, 2);
      }
      const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
      const writes = [], reads = [];
      for (let i = 0; i < 5; i++) {
        let t = performance.now();
        await bridge.invoke("write_json", { filename: "animes.json", data: text });
        writes.push(performance.now() - t);
        t = performance.now();
        const back = await bridge.invoke("read_json", { filename: "animes.json" });
        reads.push(performance.now() - t);
        if (back.length !== text.length) throw new Error("read back " + back.length + " of " + text.length);
      }
      return { chars: text.length, bytes: new TextEncoder().encode(text).length, write: median(writes), read: median(reads) };
    })().then(done, (e) => done({ error: String(e) }));`);
  if (store.error) throw new Error(store.error);
  console.log(`write_json of ${(store.bytes / 1048576).toFixed(1)} MiB (${store.chars} characters): median ${store.write.toFixed(0)} ms`);
  console.log(`read_json of the same: median ${store.read.toFixed(0)} ms`);
} finally {
  if (process.env.BENCH_TRACE) console.log(app.output());
  await app.close();
  await desktop.close();
}
