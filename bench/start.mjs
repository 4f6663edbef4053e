// Cold start to the UI mounted: the app beside a bare WebKitGTK window loading the same
// page (the engine's floor), alternated, under one Xvfb.
//
//   node bench/start.mjs [runs=10]
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { figure } from "./figures.mjs";

const root = resolve(import.meta.dirname, "..");
const runs = Number(process.argv[2] ?? 10);
const app = join(root, "build/host/velmora");
const bare = join(root, "build/bench/bare_webview");
const dist = join(root, "build/dist");

function startXvfb() {
  return new Promise((ok, fail) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    xvfb.stdout.once("data", (d) => ok({ xvfb, display: ":" + String(d).trim() }));
    xvfb.once("exit", () => fail(new Error("Xvfb ended")));
  });
}

function timeRun(command, args, env) {
  const home = mkdtempSync(join(tmpdir(), "velmora-bench-"));
  const started = process.hrtime.bigint();
  const result = spawnSync(command, args, {
    env: { ...process.env, ...env, HOME: home, XDG_DATA_HOME: join(home, "data"), XDG_CACHE_HOME: join(home, "cache") },
    stdio: ["ignore", "ignore", "pipe"],
    timeout: 60_000,
  });
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  rmSync(home, { recursive: true, force: true });
  if (result.status !== 0) {
    throw new Error(`${command} ended with ${result.status ?? result.signal}: ${String(result.stderr).trim()}`);
  }
  return ms;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const { xvfb, display } = await startXvfb();
try {
  const env = { DISPLAY: display };
  timeRun(app, [], { ...env, VELMORA_BENCH_EXIT_ON_MOUNT: "1" }); // warm the file cache for both
  timeRun(bare, [dist], env);
  const appTimes = [];
  const bareTimes = [];
  for (let i = 0; i < runs; i++) {
    appTimes.push(timeRun(app, [], { ...env, VELMORA_BENCH_EXIT_ON_MOUNT: "1" }));
    bareTimes.push(timeRun(bare, [dist], env));
  }
  const a = median(appTimes);
  const b = median(bareTimes);
  console.log(`app   median ${a.toFixed(0)} ms  (runs: ${appTimes.map((t) => t.toFixed(0)).join(", ")})`);
  console.log(`floor median ${b.toFixed(0)} ms  (runs: ${bareTimes.map((t) => t.toFixed(0)).join(", ")})`);
  console.log(`ratio ${(a / b).toFixed(2)}`);
  figure("cold start to the UI mounted", {
    value: `${a.toFixed(0)} ms`,
    floor: `${b.toFixed(0)} ms bare engine`,
    ratio: a / b,
    goal: "ratio ≤ 1.3",
  });
} finally {
  xvfb.kill();
}
