// Entry: node src/server.js [--port N] [--config path] [--state dir] [--outside-hosts]
// It answers on the port of API_BASE_URL (or --port) and on every other loopback port the
// deployment's addresses name. With --state the service keeps its sessions and what users
// changed in that folder, so that a restart forgets nothing; without it everything lives in
// memory for one run. With --outside-hosts the outside sources' streams, the outside player's
// pages and the font files come from origins of their own on free ports, as they do in a real
// deployment (GET /__test/origins names them).
import { resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { loadDeployment, portsOfDeployment, defaultDeploymentPath } from './config.js';
import { createService } from './app.js';
import { openStateFolder } from './kept/stateFolder.js';

function fail(message) {
  console.error(`service: ${message}`);
  process.exit(2);
}

let options;
try {
  options = parseArgs({
    options: {
      port: { type: 'string' },
      config: { type: 'string' },
      state: { type: 'string' },
      'outside-hosts': { type: 'boolean' },
    },
    strict: true,
  }).values;
} catch (err) {
  fail(`${err.message}\nusage: node src/server.js [--port N] [--config path] [--state dir] [--outside-hosts]`);
}

let deployment;
try {
  deployment = loadDeployment(options.config ?? defaultDeploymentPath());
} catch (err) {
  fail(err.message);
}

let ports;
try {
  ports = portsOfDeployment(deployment);
} catch (err) {
  fail(err.message);
}
if (options.port !== undefined) {
  const port = Number(options.port);
  if (!/^\d+$/.test(options.port) || port > 65535) fail(`--port must be 0-65535, got "${options.port}"`);
  ports = [port, ...ports.slice(1).filter((other) => other !== port)];
}

const service = createService({ deployment });
if (options.state !== undefined) {
  try {
    const folder = openStateFolder(resolve(options.state));
    const restored = folder.restored.length ? `restored ${folder.restored.join(', ')}` : 'nothing to restore yet';
    console.log(`service: keeping sessions and users' changes in ${folder.dir} (${restored})`);
  } catch (err) {
    fail(err.message);
  }
}
for (const port of ports) {
  try {
    const actual = await service.listen(port);
    console.log(`service: listening on http://127.0.0.1:${actual}`);
  } catch (err) {
    console.error(`service: cannot listen on 127.0.0.1:${port}: ${err.message}`);
    process.exit(1);
  }
}
if (options['outside-hosts']) {
  const hosts = await service.openOutsideHosts();
  for (const [name, origin] of Object.entries(hosts)) console.log(`service: ${name} on ${origin}`);
}

for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    service.close().then(() => process.exit(0));
  });
}
