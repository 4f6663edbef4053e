// One run of the app for one test: fresh HOME and XDG folders (so runs never
// share the single-instance lock, the JSON store or cookies), WebKitWebDriver
// with that environment, and a WebDriver session whose "browser" is a wrapper
// script that records the app's arguments, pid, output and exit code.
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, existsSync, rmSync, chmodSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startDriver } from './driver.js';
import { stop } from './processes.js';
import { newSession, deleteSession, waitUntil } from './webdriver.js';
import { appBinary } from './paths.js';
import { recordViolations, violationsIn } from './policyViolations.js';

const shellQuote = (s) => `'${String(s).replace(/'/g, `'\\''`)}'`;

// The driver ends the browser with SIGTERM; the trap hands it on so the app
// still ends and its exit code is still written.
function wrapperScript(binary, dir) {
  return `#!/bin/bash
dir=${shellQuote(dir)}
: > "$dir/args"
for arg in "$@"; do printf '%s\\0' "$arg" >> "$dir/args"; done
${shellQuote(binary)} "$@" >>"$dir/app.log" 2>&1 &
child=$!
echo "$child" > "$dir/app.pid"
trap 'kill -TERM "$child" 2>/dev/null' TERM INT HUP
while :; do
  wait "$child"
  code=$?
  kill -0 "$child" 2>/dev/null || break
done
echo "$code" > "$dir/exit-code.tmp" && mv "$dir/exit-code.tmp" "$dir/exit-code"
exit "$code"
`;
}

// Removes a run's folders. The engine's helper processes may still be writing their
// caches for a moment after the app ended, so a busy or refilled folder is tried again.
export function removeRunDir(dir) {
  rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}

export function makeRunDir() {
  const dir = mkdtempSync(join(tmpdir(), 'velmora-e2e-'));
  const folders = {
    HOME: join(dir, 'home'),
    XDG_DATA_HOME: join(dir, 'data'),
    XDG_CACHE_HOME: join(dir, 'cache'),
    XDG_CONFIG_HOME: join(dir, 'config'),
    XDG_RUNTIME_DIR: join(dir, 'runtime'),
  };
  for (const path of Object.values(folders)) mkdirSync(path, { mode: 0o700 });
  chmodSync(folders.XDG_RUNTIME_DIR, 0o700);
  return { dir, folders };
}

// `reuse`: the folders of an earlier run (a restart of the same user's app); they are
// then left in place on close.
export async function launchApp({ display, args = [], env: extraEnv = {}, reuse = null }) {
  const binary = appBinary();
  if (!existsSync(binary) || !(statSync(binary).mode & 0o111)) {
    throw new Error(`no executable app at ${binary}; build it first or set VELMORA_BIN`);
  }
  const { dir, folders } = reuse ?? makeRunDir();
  let keepDir = Boolean(reuse);
  const wrapper = join(dir, 'velmora-wrapper');
  writeFileSync(wrapper, wrapperScript(binary, dir), { mode: 0o755 });

  // NO_AT_BRIDGE: no accessibility bus to start under Xvfb.
  const env = { ...process.env, ...folders, DISPLAY: display, VELMORA_AUTOMATION: '1', NO_AT_BRIDGE: '1', ...extraEnv };

  let driver;
  let session;
  // Where this run's output starts (a reused folder holds the earlier run's) and how far a
  // test has taken the page's policy refusals as meant.
  let refusalsFrom = null;
  const app = {
    dir,
    folders,
    get session() {
      return session;
    },
    // The arguments the driver passed to the app.
    arguments: () => readFileSync(join(dir, 'args'), 'utf8').split('\0').slice(0, -1),
    pid: () => Number(readFileSync(join(dir, 'app.pid'), 'utf8')),
    output: () => (existsSync(join(dir, 'app.log')) ? readFileSync(join(dir, 'app.log'), 'utf8') : ''),
    exitCode: () => {
      const file = join(dir, 'exit-code');
      return existsSync(file) ? Number(readFileSync(file, 'utf8')) : null;
    },
    waitForExit: (timeout = 15000) =>
      waitUntil(() => app.exitCode() !== null && { code: app.exitCode() }, { timeout, message: 'the app to exit' }).then(
        (r) => r.code,
      ),
    // The page's Content-Security-Policy refusals since the start, or since the last accepted.
    violations: () => violationsIn(app.output().slice(refusalsFrom ?? 0)),
    // Takes the refusals so far as the test meant them (it provoked them) and returns them.
    acceptViolations() {
      const output = app.output();
      const seen = violationsIn(output.slice(refusalsFrom ?? 0));
      refusalsFrom = output.length;
      return seen;
    },
    // Keeps the folders for a later run with `reuse`; the last run removes them.
    keep() {
      keepDir = true;
      return { dir, folders };
    },
    async close() {
      if (session) {
        await deleteSession(session).catch(() => {});
        session = null;
      }
      if (driver) await stop(driver.proc, { grace: 5000 });
      driver = null;
      // The app is in the driver's process group; this is for an app that left it.
      if (existsSync(join(dir, 'app.pid')) && app.exitCode() === null) {
        try {
          process.kill(app.pid(), 'SIGKILL');
        } catch {
          // already gone
        }
      }
      if (refusalsFrom !== null) recordViolations(app.acceptViolations());
      if (!keepDir) removeRunDir(dir);
    },
  };
  refusalsFrom = app.output().length;

  try {
    driver = await startDriver(env);
    session = await newSession(driver.base, {
      alwaysMatch: { 'webkitgtk:browserOptions': { binary: wrapper, args } },
    });
    // Scripts and loads end on the driver's side before our HTTP bound (45 s).
    await session.setTimeouts({ script: 20000, pageLoad: 30000, implicit: 0 });
  } catch (err) {
    const log = app.output().trim();
    await app.close();
    throw new Error(`${err.message}${log ? `\napp output:\n${log}` : ''}`);
  }
  return app;
}
