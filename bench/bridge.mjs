// Page-bridge figures in the real app, each beside its floor:
//   - the round trip of "plugin:app|version" (mean, p50, p99 over 1000 calls) beside a bare
//     WebKitGTK view whose message handler answers with what it got (bench/bare_echo);
//   - write_json/read_json of a 20 MB document (median of 5, bench/bulk-text.js) beside the
//     same page code against a bare view's handler (bench/bare_echo bulk) plus a raw copy of
//     the same bytes: written to a temporary file, flushed to the disk and renamed, then read
//     back.
//
//   node bench/bridge.mjs
import { closeSync, fsyncSync, mkdtempSync, openSync, readFileSync, renameSync, rmSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { startDesktop } from '../e2e/lib/display.js';
import { launchApp } from '../e2e/lib/app.js';
import { waitForUi } from '../e2e/lib/ui.js';
import { bareEcho } from './bare-echo.mjs';
import { figure, median } from './figures.mjs';

const root = resolve(import.meta.dirname, '..');
const roundTripScript = readFileSync(join(root, 'bench/round-trip.js'), 'utf8');
const bulkTextScript = readFileSync(join(root, 'bench/bulk-text.js'), 'utf8');
const ms = (x, digits = 2) => `${x.toFixed(digits)} ms`;

const desktop = await startDesktop({ windowManager: false });
const app = await launchApp({ display: desktop.display });
try {
  const session = app.session;
  await waitForUi(session);
  await session.setTimeouts({ script: 120000 });
  const roundTrip = await session.executeAsyncScript(`
    const done = arguments[0];
    ${roundTripScript}
    timeRoundTrips(() => window.__HOST_BRIDGE__.invoke("plugin:app|version"))
      .then(done, (e) => done({ error: String(e) }));`);
  if (roundTrip.error) throw new Error(roundTrip.error);
  const echo = await bareEcho({ app, desktop });
  console.log(
    `plugin:app|version round trip over 1000 calls: mean ${ms(roundTrip.mean, 3)}, ` +
      `p50 ${ms(roundTrip.p50)}, p99 ${ms(roundTrip.p99)} (per-call time of 10-call batches)`,
  );
  console.log(`bare message echo, same page code: mean ${ms(echo.mean, 3)}, p50 ${ms(echo.p50)}, p99 ${ms(echo.p99)}`);
  figure('bridge round trip, mean (p50 / p99)', {
    value: `${ms(roundTrip.mean, 3)} (${ms(roundTrip.p50)} / ${ms(roundTrip.p99)})`,
    floor: `${ms(echo.mean, 3)} (${ms(echo.p50)} / ${ms(echo.p99)}) bare echo`,
    ratio: roundTrip.mean / echo.mean,
    goal: 'p50 ≤ 1 ms',
  });

  const store = await session.executeAsyncScript(`
    const done = arguments[0];
    ${bulkTextScript}
    const bridge = window.__HOST_BRIDGE__;
    timeBulkText(
      (data) => bridge.invoke("write_json", { filename: "animes.json", data }),
      () => bridge.invoke("read_json", { filename: "animes.json" }),
    ).then(done, (e) => done({ error: String(e) }));`);
  if (store.error) throw new Error(store.error);
  const bulkEcho = await bareEcho({ app, desktop }, ['bulk']);
  if (bulkEcho.bytes !== store.bytes) throw new Error(`the bare echo moved ${bulkEcho.bytes} bytes, not ${store.bytes}`);

  // The floor: the document the store wrote, copied the same way on the same file system.
  const written = join(app.folders.XDG_DATA_HOME, 'net.velmora.papp/cache/animes.json');
  const bytes = readFileSync(written);
  if (bytes.length !== store.bytes) throw new Error(`the store file has ${bytes.length} bytes, not ${store.bytes}`);
  const scratch = mkdtempSync(join(app.folders.XDG_DATA_HOME, 'raw-'));
  const rawWrites = [];
  const rawReads = [];
  for (let i = 0; i < 5; i++) {
    let t = process.hrtime.bigint();
    const fd = openSync(join(scratch, 'copy.tmp'), 'w');
    writeSync(fd, bytes);
    fsyncSync(fd);
    closeSync(fd);
    renameSync(join(scratch, 'copy.tmp'), join(scratch, 'copy.json'));
    rawWrites.push(Number(process.hrtime.bigint() - t) / 1e6);
    t = process.hrtime.bigint();
    const back = readFileSync(join(scratch, 'copy.json'), 'utf8');
    rawReads.push(Number(process.hrtime.bigint() - t) / 1e6);
    if (back.length !== store.chars) throw new Error('the raw copy read back short');
  }
  rmSync(scratch, { recursive: true, force: true });
  const size = `${(store.bytes / 1048576).toFixed(1)} MiB`;
  const rawWrite = median(rawWrites);
  const rawRead = median(rawReads);
  console.log(
    `write_json of ${size} (${store.chars} characters): median ${ms(store.write, 0)}; ` +
      `bare echo into a handler ${ms(bulkEcho.write, 0)}, raw write + flush + rename ${ms(rawWrite, 0)}`,
  );
  console.log(
    `read_json of the same: median ${ms(store.read, 0)}; ` +
      `bare echo out of a handler ${ms(bulkEcho.read, 0)}, raw read ${ms(rawRead, 0)}`,
  );
  figure(`write_json ${size}`, {
    value: ms(store.write, 0),
    floor: `${ms(bulkEcho.write + rawWrite, 0)}: bare echo into a handler ${ms(bulkEcho.write, 0)} + raw write, flush, rename ${ms(rawWrite, 0)}`,
    ratio: store.write / (bulkEcho.write + rawWrite),
    goal: '≤ 1.5',
  });
  figure(`read_json ${size}`, {
    value: ms(store.read, 0),
    floor: `${ms(bulkEcho.read + rawRead, 0)}: bare echo out of a handler ${ms(bulkEcho.read, 0)} + raw read ${ms(rawRead, 0)}`,
    ratio: store.read / (bulkEcho.read + rawRead),
    goal: '≤ 1.5',
  });
} finally {
  if (process.env.BENCH_TRACE) console.log(app.output());
  await app.close();
  await desktop.close();
}
