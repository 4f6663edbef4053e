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
      const times = [];
      for (let i = 0; i < 1000; i++) {
        const t = performance.now();
        await bridge.invoke("plugin:app|version");
        times.push(performance.now() - t);
      }
      times.sort((a, b) => a - b);
      return { p50: times[499], p99: times[989], max: times[999] };
    })().then(done, (e) => done({ error: String(e) }));`);
  console.log(`plugin:app|version round trip over 1000 calls: p50 ${roundTrip.p50.toFixed(3)} ms, p99 ${roundTrip.p99.toFixed(3)} ms, max ${roundTrip.max.toFixed(3)} ms`);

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
