// The fixture every test file sets up in one call: a private X display for
// the file (with a window manager and the stand-in service when asked) and a
// fresh app for each test. A failing test leaves a screenshot of the page, one
// of the whole screen and the app's output in e2e/artifacts/. A Content-Security-Policy
// refusal in the page that the test did not take as meant (app.acceptViolations()) fails it.
import { test, before, after } from 'node:test';
import { mkdirSync, writeFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { startDesktop } from './display.js';
import { startService } from './service.js';
import { launchApp } from './app.js';
import { run } from './processes.js';
import { artifactsDir } from './paths.js';
import { describeViolations, takeViolations } from './policyViolations.js';
import { appStacks, isHang } from './stacks.js';

const slug = (s) => s.replace(/[^\p{L}\p{N}]+/gu, '-').replace(/^-|-$/g, '').slice(0, 80);

const artifactStem = (testName) => join(artifactsDir, `${basename(process.argv[1] ?? 'e2e', '.test.js')}--${slug(testName)}`);

// An app that stopped answering the driver: every process's stacks to the artifacts, and
// where each main thread waits to the test's own output (which a CI log keeps).
async function saveStacks(testName, app, t) {
  mkdirSync(artifactsDir, { recursive: true });
  const { full, summary } = await appStacks(app.pid());
  writeFileSync(`${artifactStem(testName)}.stacks.txt`, full);
  t.diagnostic('the app did not answer; where each main thread was:');
  for (const line of summary) t.diagnostic(line);
}

async function saveArtifacts(testName, app, display) {
  mkdirSync(artifactsDir, { recursive: true });
  const stem = artifactStem(testName);
  const notes = [];
  try {
    if (app.session) writeFileSync(`${stem}.page.png`, await app.session.screenshot());
  } catch (err) {
    notes.push(`page screenshot failed: ${err.message}`);
  }
  try {
    await run('import', ['-display', display, '-window', 'root', `${stem}.screen.png`], { timeout: 10000 });
  } catch (err) {
    notes.push(`screen capture failed: ${err.message}`);
  }
  let args = '(not started)';
  try {
    args = JSON.stringify(app.arguments());
  } catch {
    // the wrapper never ran
  }
  writeFileSync(
    `${stem}.log`,
    [`arguments: ${args}`, `exit code: ${app.exitCode()}`, ...notes, '--- app output ---', app.output()].join('\n'),
  );
}

// Options: windowManager (openbox in the display), service (the stand-in
// service on its deployment port, reset before every test), screen (the display's size).
export function useDesktop({ windowManager = false, service = false, screen } = {}) {
  const fixture = { display: null, service: null };
  let desktop = null;

  before(async () => {
    desktop = await startDesktop({ windowManager, screen });
    fixture.display = desktop.display;
    if (service) fixture.service = await startService();
  });

  after(async () => {
    await fixture.service?.stop();
    await desktop?.close();
    // Apps a test launched by itself.
    const left = takeViolations();
    if (left.length > 0) throw new Error(describeViolations(left));
  });

  // A test with its own app run; `body(app, t)`. `env`: extra variables for the app;
  // `beforeLaunch`: runs after the service's reset, before the app starts (switches it must meet).
  fixture.test = (name, body, { args = [], env = {}, beforeLaunch = null, timeout = 120000 } = {}) =>
    test(name, { timeout }, async (t) => {
      await fixture.service?.reset();
      await beforeLaunch?.();
      const app = await launchApp({ display: fixture.display, args, env });
      let failed = false;
      try {
        await body(app, t);
        const refused = app.violations();
        if (refused.length > 0) throw new Error(describeViolations(refused));
      } catch (err) {
        failed = true;
        // Stacks first, while the hang lasts.
        if (isHang(err)) await saveStacks(name, app, t).catch((e) => t.diagnostic(`stacks: ${e.message}`));
        await saveArtifacts(name, app, fixture.display).catch((e) => t.diagnostic(`artifacts: ${e.message}`));
        throw err;
      } finally {
        await app.close();
        // This test's apps (the fixture's and any it launched itself), not again at the file's end.
        const left = takeViolations();
        if (!failed && left.length > 0) throw new Error(describeViolations(left));
      }
    });

  return fixture;
}
