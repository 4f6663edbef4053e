// scripts/setup --demo, the demo's install step, run against stand-ins of dpkg-query, apt-get
// and npm that record what they were asked: it installs what the demo lacks and nothing the
// test suites alone need, and says what it kept.
//   node --test scripts/tests/
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

// A copy of scripts/setup in a folder of its own, with the three npm projects' lock files and
// stand-in commands first on PATH. `installed`: the Debian packages dpkg-query reports.
function sandbox(t, { installed, stamped }) {
  const dir = mkdtempSync(join(tmpdir(), 'velmora-setup-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  mkdirSync(join(dir, 'scripts'));
  copyFileSync(resolve(root, 'scripts/setup'), join(dir, 'scripts/setup'));
  for (const project of ['ui', 'service', 'e2e']) {
    mkdirSync(join(dir, project, 'node_modules'), { recursive: true });
    writeFileSync(join(dir, project, 'package-lock.json'), `{"name":"${project}"}\n`);
    if (stamped) copyFileSync(join(dir, project, 'package-lock.json'), join(dir, project, 'node_modules/.velmora-lock'));
  }
  const bin = join(dir, 'bin');
  mkdirSync(bin);
  const calls = join(dir, 'calls');
  const stub = (name, body) => {
    writeFileSync(join(bin, name), `#!/usr/bin/env bash\n${body}\n`);
    chmodSync(join(bin, name), 0o755);
  };
  writeFileSync(join(dir, 'installed'), installed.join('\n') + '\n');
  stub('dpkg-query', `grep -qx -- "\${@: -1}" "${dir}/installed" && echo -n "install ok installed"; exit 0`);
  stub('apt-get', `echo "apt-get $*" >> "${calls}"`);
  stub('npm', `echo "npm $* in $(basename "$PWD")" >> "${calls}"`);
  stub('sudo', '"$@"');
  const run = () => {
    const result = spawnSync(join(dir, 'scripts/setup'), ['--demo'], {
      encoding: 'utf8',
      env: { ...process.env, PATH: `${bin}:${process.env.PATH}` },
    });
    let recorded = [];
    try {
      recorded = readFileSync(calls, 'utf8').trim().split('\n');
    } catch {
      // nothing was called
    }
    return { ...result, calls: recorded };
  };
  return { run };
}

const testOnly = ['webkit2gtk-driver', 'googletest', 'libgtest-dev', 'clang-tidy', 'wmctrl', 'xdotool'];

test('on a bare machine it installs the packages of the build, the media and Xvfb, and npm packages of ui/ and service/ only', (t) => {
  const { run } = sandbox(t, { installed: [], stamped: false });
  const { status, stdout, stderr, calls } = run();
  assert.equal(status, 0, stderr);
  const install = calls.find((c) => c.startsWith('apt-get install'));
  assert.ok(install, calls.join('\n'));
  const asked = install.split(' ');
  for (const needed of ['libwebkit2gtk-4.1-dev', 'ffmpeg', 'imagemagick', 'minisign', 'xvfb', 'openbox', 'gstreamer1.0-libav', 'python3-fonttools', 'python3-brotli']) {
    assert.ok(asked.includes(needed), `installs ${needed}`);
  }
  for (const unneeded of testOnly) assert.ok(!asked.includes(unneeded), `leaves out ${unneeded}`);
  assert.deepEqual(calls.filter((c) => c.startsWith('npm')).map((c) => c.split(' in ')[1]), ['ui', 'service']);
  assert.doesNotMatch(stdout, /media not made/);
});

test('when everything is there it installs nothing and says what it kept', (t) => {
  const everything = readFileSync(resolve(root, 'scripts/setup'), 'utf8').match(/[a-z0-9][a-z0-9.+-]+/g);
  const { run } = sandbox(t, { installed: everything, stamped: true });
  const { status, stdout, stderr, calls } = run();
  assert.equal(status, 0, stderr);
  assert.deepEqual(calls, []);
  assert.match(stdout, /^setup: kept \d+ Debian packages already installed and the npm packages of ui\/ service\/\n$/);
});
