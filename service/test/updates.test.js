// The update server: manifest forms and switches, installer downloads, signatures checked
// with minisign against the deployment's public key, and the demo installer's record.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { createService } from '../src/app.js';
import { hostVersion } from '../src/updates/release.js';
import { parseInstallerRecord, readInstallerRecord } from '../src/updates/installerRecord.js';
import { useTestService } from './helpers.js';

const run = promisify(execFile);
const serviceDir = new URL('..', import.meta.url).pathname;
const makeInstallers = join(serviceDir, 'scripts/make-installers');
const demoDeployment = JSON.parse(readFileSync(join(serviceDir, '../config/demo.json'), 'utf8'));
const manifestPath = '/updates/pcapp/linux/x86_64/manifest.json';

const work = mkdtempSync(join(tmpdir(), 'velmora-updates-test-'));
const updatesDir = join(work, 'updates');
process.env.VELMORA_UPDATES_DIR = updatesDir;

const svc = useTestService({
  setUp: () => run(makeInstallers, ['--out', updatesDir]),
  tearDown: () => rmSync(work, { recursive: true, force: true }),
});

async function manifest(path = manifestPath) {
  const res = await fetch(`${svc.base}${path}`);
  return { status: res.status, body: res.status === 200 ? await res.json() : await res.text() };
}

const offer = async (switches) => {
  for (const [target, value] of Object.entries(switches)) {
    const { status, body } = await svc.flip(`update:${target}`, value);
    assert.equal(status, 200, JSON.stringify(body));
  }
};

const decode = (base64) => Buffer.from(base64, 'base64').toString('utf8');

/** Verifies `bytes` against a manifest signature with minisign and the deployment's public key. */
async function minisignVerify(bytes, signature, pubkey = demoDeployment.UPDATER_PUBKEY) {
  const dir = mkdtempSync(join(work, 'verify-'));
  writeFileSync(join(dir, 'installer'), bytes);
  writeFileSync(join(dir, 'installer.minisig'), decode(signature));
  writeFileSync(join(dir, 'key.pub'), decode(pubkey));
  try {
    // -H: only a prehashed signature passes.
    await run('minisign', ['-V', '-H', '-p', join(dir, 'key.pub'), '-m', join(dir, 'installer'), '-x', join(dir, 'installer.minisig')]);
    return 'verified';
  } catch (err) {
    return `refused: ${err.stderr.trim()}`;
  }
}

/** A raw HTTP/1.1 GET, so the chunks of a chunked answer can be counted as they were framed. */
function rawGet(url) {
  const { hostname, port, pathname } = new URL(url);
  return new Promise((resolveAnswer, reject) => {
    const socket = connect(Number(port), hostname, () => {
      socket.write(`GET ${pathname} HTTP/1.1\r\nHost: ${hostname}:${port}\r\nConnection: close\r\n\r\n`);
    });
    const parts = [];
    socket.on('data', (d) => parts.push(d));
    socket.on('error', reject);
    socket.on('end', () => {
      const raw = Buffer.concat(parts);
      const split = raw.indexOf('\r\n\r\n');
      const head = raw.subarray(0, split).toString('latin1').toLowerCase();
      let rest = raw.subarray(split + 4);
      const chunks = [];
      if (head.includes('transfer-encoding: chunked')) {
        for (;;) {
          const eol = rest.indexOf('\r\n');
          const size = parseInt(rest.subarray(0, eol).toString('latin1'), 16);
          if (size === 0) break;
          chunks.push(rest.subarray(eol + 2, eol + 2 + size));
          rest = rest.subarray(eol + 2 + size + 2);
        }
      }
      resolveAnswer({ head, chunks });
    });
  });
}

const installerBytes = (name) => readFileSync(join(updatesDir, name));

describe('manifest', () => {
  test('offers nothing by default: 204 with an empty body, and the request is logged', async () => {
    assert.deepEqual(await manifest(), { status: 204, body: '' });
    const logged = await svc.log(`?path=${manifestPath}`);
    assert.equal(logged.length, 1);
  });

  // update:offer value -> the version the manifest names (null: 204)
  const offers = [
    ['newer', '0.6.0'],
    ['same', hostVersion()],
    ['prerelease', `${hostVersion()}-beta`],
    ['v0.6.0', 'v0.6.0'],
    ['not-a-version', 'not-a-version'],
    ['none', null],
  ];
  for (const [value, version] of offers) {
    test(`update:offer "${value}" offers ${version ?? 'nothing'}`, async () => {
      await offer({ offer: value });
      const { status, body } = await manifest();
      if (version === null) {
        assert.equal(status, 204);
        return;
      }
      assert.equal(status, 200);
      assert.equal(body.version, version);
    });
  }

  test('"same" is the host version from CMakeLists.txt', () => {
    const cmake = readFileSync(join(serviceDir, '../CMakeLists.txt'), 'utf8');
    assert.match(cmake, new RegExp(`project\\(velmora VERSION ${hostVersion().replaceAll('.', '\\.')}\\b`));
  });

  test('the dynamic form names the signed installer under the files path, with notes and a date', async () => {
    await offer({ offer: 'newer' });
    const { body } = await manifest();
    assert.deepEqual(Object.keys(body).sort(), ['notes', 'pub_date', 'signature', 'url', 'version']);
    assert.equal(body.url, `${svc.base}/updates/files/velmora-demo-installer.sh`);
    assert.match(body.notes, /^Velmora 0\.6\.0: /);
    assert.ok(!Number.isNaN(Date.parse(body.pub_date)));
    assert.match(body.pub_date, /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}([+-]\d{2}:\d{2}|Z)$/);
    assert.equal(decode(body.signature), installerBytes('velmora-demo-installer.sh.minisig').toString('utf8'));
  });

  test('the dynamic form offers nothing to a platform without a demo installer', async () => {
    await offer({ offer: 'newer' });
    assert.equal((await manifest('/updates/pcapp/windows/x86_64/manifest.json')).status, 204);
    assert.equal((await manifest('/updates/pcapp/linux/aarch64/manifest.json')).status, 204);
  });

  test('the static form lists linux-x86_64; top-level url and signature name nothing usable', async () => {
    await offer({ offer: 'newer', form: 'static' });
    const { status, body } = await manifest('/updates/pcapp/windows/x86_64/manifest.json');
    assert.equal(status, 200);
    assert.equal(body.version, '0.6.0');
    assert.deepEqual(Object.keys(body.platforms), ['linux-x86_64']);
    assert.deepEqual(body.platforms['linux-x86_64'], {
      url: `${svc.base}/updates/files/velmora-demo-installer.sh`,
      signature: installerBytes('velmora-demo-installer.sh.minisig').toString('base64'),
    });
    assert.equal((await fetch(body.url)).status, 404);
  });

  test('static-without-platform offers a newer version whose platforms lack linux-x86_64', async () => {
    await offer({ offer: 'newer', form: 'static-without-platform' });
    const { body } = await manifest();
    assert.equal(body.version, '0.6.0');
    assert.ok(body.platforms && !('linux-x86_64' in body.platforms));
    assert.ok(Object.keys(body.platforms).length > 0);
  });

  test('the existing status switches answer the manifest with 404 or 204', async () => {
    await offer({ offer: 'newer' });
    await svc.flip('status:/updates/pcapp/*', 404);
    assert.equal((await manifest()).status, 404);
    await svc.flip('status:/updates/pcapp/*', 204);
    assert.deepEqual(await manifest(), { status: 204, body: '' });
  });

  test('a reset turns the offer off', async () => {
    await offer({ offer: 'newer', installer: 'other-key', chunked: true });
    await svc.reset();
    assert.equal((await manifest()).status, 204);
  });

  // switch name, value -> refused with 400 naming the problem
  const refused = [
    ['update:offer', '', /version text/],
    ['update:offer', true, /version text/],
    ['update:form', 'yaml', /"dynamic", "static", "static-without-platform"/],
    ['update:installer', 'unsigned', /"other-key"/],
    ['update:chunked', 1, /expected true/],
    ['update:mirror', 'x', /unknown target "mirror"; known: offer, form, installer, chunked/],
  ];
  for (const [name, value, problem] of refused) {
    test(`${name} = ${JSON.stringify(value)} is refused`, async () => {
      const { status, body } = await svc.flip(name, value);
      assert.equal(status, 400);
      assert.match(body.error, problem);
    });
  }
});

describe('installer download and signature', () => {
  test('with Content-Length: the exact bytes of the installer', async () => {
    await offer({ offer: 'newer' });
    const { body } = await manifest();
    const res = await fetch(body.url);
    const bytes = Buffer.from(await res.arrayBuffer());
    assert.equal(res.status, 200);
    assert.equal(res.headers.get('content-type'), 'application/octet-stream');
    assert.equal(res.headers.get('content-length'), String(bytes.length));
    assert.deepEqual(bytes, installerBytes('velmora-demo-installer.sh'));
    assert.ok(bytes.subarray(0, 2).equals(Buffer.from('#!')));
  });

  test('update:chunked: no Content-Length, the body in three chunks', async () => {
    await offer({ offer: 'newer', chunked: true });
    const { head, chunks } = await rawGet((await manifest()).body.url);
    assert.match(head, /^http\/1\.1 200/);
    assert.doesNotMatch(head, /content-length/);
    assert.equal(chunks.length, 3);
    assert.deepEqual(Buffer.concat(chunks), installerBytes('velmora-demo-installer.sh'));
  });

  // update:installer -> what minisign says of the served bytes against UPDATER_PUBKEY
  const variants = [
    ['signed', 'verified'],
    ['other-key', /refused: Signature key id .*but the key id in the public key is/s],
    ['bad-signature', /refused: .*verification failed/s],
    ['empty', 'verified'],
  ];
  for (const [variant, outcome] of variants) {
    test(`update:installer "${variant}": minisign -V against the deployment key: ${outcome}`, async () => {
      await offer({ offer: 'newer', installer: variant });
      const { body } = await manifest();
      const res = await fetch(body.url);
      assert.equal(res.status, 200);
      const bytes = Buffer.from(await res.arrayBuffer());
      if (variant === 'empty') {
        assert.equal(bytes.length, 0);
        assert.equal(res.headers.get('content-length'), '0');
      }
      const verdict = await minisignVerify(bytes, body.signature);
      if (typeof outcome === 'string') assert.equal(verdict, outcome);
      else assert.match(verdict, outcome);
    });
  }

  test('the other key signs the same installer: it verifies against the other public key', async () => {
    await offer({ offer: 'newer', installer: 'other-key' });
    const { body } = await manifest();
    const bytes = Buffer.from(await (await fetch(body.url)).arrayBuffer());
    const otherKey = readFileSync(join(serviceDir, 'keys/other-update.pub')).toString('base64');
    assert.equal(await minisignVerify(bytes, body.signature, otherKey), 'verified');
  });

  test('the deployment key is the base64 of the demo public key, 152 characters', () => {
    const pub = readFileSync(join(serviceDir, 'keys/demo-update.pub'));
    assert.equal(demoDeployment.UPDATER_PUBKEY, pub.toString('base64'));
    assert.equal(demoDeployment.UPDATER_PUBKEY.length, 152);
    assert.match(pub.toString('utf8'), /^untrusted comment: .*\nRW[A-Za-z0-9+/]{54}\n$/);
  });

  test('a download switched to 404 fails; unknown files are 404', async () => {
    await offer({ offer: 'newer' });
    await svc.flip('status:/updates/files/*', 404);
    assert.equal((await fetch((await manifest()).body.url)).status, 404);
    await svc.reset();
    assert.equal((await fetch(`${svc.base}/updates/files/velmora-demo-installer.sh.minisig`)).status, 404);
    assert.equal((await fetch(`${svc.base}/updates/files/..%2Fkeys%2Fdemo-update.key`)).status, 404);
  });

  test('an installer not made yet: the manifest and the download say to run make-installers', async () => {
    await offer({ offer: 'newer', installer: 'large' });
    const { status, body } = await manifest();
    assert.equal(status, 500);
    assert.match(body, /velmora-demo-installer-large\.sh\.minisig is missing .*make-installers --large/);
    const res = await fetch(`${svc.base}/updates/files/velmora-demo-installer-large.sh`);
    assert.equal(res.status, 404);
    assert.match((await res.json()).error, /make-installers --large/);
  });
});

describe('deployment', () => {
  test('routes and URLs follow UPDATE_ENDPOINT_URL, {{current_version}} included', async () => {
    const service = createService({
      deployment: { UPDATE_ENDPOINT_URL: 'http://127.0.0.1:9/dl/pcapp/{{target}}/{{arch}}/{{current_version}}/release.json' },
    });
    const port = await service.listen(0);
    try {
      service.state.setSwitch('update:offer', 'same');
      const res = await fetch(`http://127.0.0.1:${port}/dl/pcapp/linux/x86_64/0.4.1/release.json`);
      const body = await res.json();
      assert.equal(body.version, '0.4.1');
      assert.equal(body.url, 'http://127.0.0.1:9/dl/files/velmora-demo-installer.sh');
      assert.equal((await fetch(`http://127.0.0.1:${port}/dl/files/velmora-demo-installer.sh`)).status, 200);
    } finally {
      await service.close();
    }
  });

  test('the demo deployment serves the manifest at the path of its endpoint', async () => {
    const service = createService({ deployment: demoDeployment });
    const port = await service.listen(0);
    try {
      service.state.setSwitch('update:offer', 'newer');
      const body = await (await fetch(`http://127.0.0.1:${port}${manifestPath}`)).json();
      assert.equal(body.url, `${new URL(demoDeployment.API_BASE_URL).origin}/updates/files/velmora-demo-installer.sh`);
    } finally {
      await service.close();
    }
  });

  test('an endpoint template sharing a segment with other text is refused at start', () => {
    assert.throws(
      () => createService({ deployment: { UPDATE_ENDPOINT_URL: 'http://h/u/{{target}}-{{arch}}/m.json' } }),
      /must be one whole \{\{target\}\}/,
    );
  });
});

describe('demo installer', () => {
  const runInstaller = (file, args, env) =>
    run(join(updatesDir, file), args, { cwd: work, env: { PATH: process.env.PATH, ...env } });

  test('records its path, working directory and every argument where VELMORA_INSTALLER_RECORD says', async () => {
    const record = join(work, 'record-1');
    const args = ['/P', '/R', '/UPDATE', '/ARGS', 'velm://anime?id=1&x=a b', '', 'line\nbreak'];
    const { stdout } = await runInstaller('velmora-demo-installer.sh', args, { VELMORA_INSTALLER_RECORD: record });
    assert.match(stdout, /recorded 7 arguments/);
    assert.deepEqual(await readInstallerRecord(record), { program: join(updatesDir, 'velmora-demo-installer.sh'), cwd: work, args });
  });

  test('without the variable it writes to the temporary folder; without arguments the list is empty', async () => {
    const tmp = join(work, 'tmp');
    mkdirSync(tmp, { recursive: true });
    await runInstaller('velmora-demo-installer.sh', [], { TMPDIR: tmp });
    const record = readFileSync(join(tmp, 'velmora-demo-installer.record'), 'utf8');
    assert.deepEqual(parseInstallerRecord(record).args, []);
  });

  test('the tampered installer still runs, so an unchecked install would leave a record', async () => {
    const record = join(work, 'record-2');
    await runInstaller('velmora-demo-installer-tampered.sh', ['/UPDATE'], { VELMORA_INSTALLER_RECORD: record });
    assert.deepEqual((await readInstallerRecord(record)).args, ['/UPDATE']);
  });

  test('no record reads as null; a cut record is refused', async () => {
    assert.equal(await readInstallerRecord(join(work, 'never-written')), null);
    assert.throws(() => parseInstallerRecord('/x/installer\0/tmp'), /ends with a NUL byte/);
    assert.throws(() => parseInstallerRecord('/x/installer\0'), /at least the program/);
  });
});

describe('make-installers', () => {
  test('keeps what matches, and re-signs a signature that no longer verifies', async () => {
    const again = await run(makeInstallers, ['--out', updatesDir]);
    assert.match(again.stdout, /made 0 files, kept 3/);

    const sig = join(updatesDir, 'velmora-demo-installer.sh.minisig');
    const good = readFileSync(sig);
    writeFileSync(sig, installerBytes('velmora-demo-installer.sh.other.minisig'));
    await run(makeInstallers, ['--out', updatesDir]);
    assert.deepEqual(readFileSync(sig), good);
  });
});

describe('hostVersion', () => {
  // CMakeLists text -> version, or the error it raises
  const cases = [
    ['project(velmora VERSION 0.5.3)', '0.5.3'],
    ['cmake_minimum_required(VERSION 3.25)\nproject(velmora VERSION 1.12.0 LANGUAGES CXX)', '1.12.0'],
    ['project(other VERSION 2.0.0)', /has no "project\(velmora VERSION x\.y\.z\)"/],
  ];
  for (const [text, expected] of cases) {
    test(`${JSON.stringify(text)} -> ${expected}`, () => {
      const file = join(work, `cmake-${Math.random()}`);
      writeFileSync(file, text);
      if (typeof expected === 'string') assert.equal(hostVersion(file), expected);
      else assert.throws(() => hostVersion(file), expected);
    });
  }
});
