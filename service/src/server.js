// Entry: node src/server.js [--port N] [--config path] [--state dir]
// With --state the service keeps its sessions and what users changed in that folder, so
// that a restart forgets nothing; without it everything lives in memory for one run.
import { resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { loadDeployment, portOfDeployment, defaultDeploymentPath } from './config.js';
import { createService } from './app.js';
import { openStateFolder } from './kept/stateFolder.js';

function fail(message) {
  console.error(`service: ${message}`);
  process.exit(2);
}

let options;
try {
  options = parseArgs({
    options: { port: { type: 'string' }, config: { type: 'string' }, state: { type: 'string' } },
    strict: true,
  }).values;
} catch (err) {
  fail(`${err.message}\nusage: node src/server.js [--port N] [--config path] [--state dir]`);
}

let deployment;
try {
  deployment = loadDeployment(options.config ?? defaultDeploymentPath());
} catch (err) {
  fail(err.message);
}

let port;
if (options.port !== undefined) {
  port = Number(options.port);
  if (!/^\d+$/.test(options.port) || port > 65535) fail(`--port must be 0-65535, got "${options.port}"`);
} else {
  try {
    port = portOfDeployment(deployment);
  } catch (err) {
    fail(err.message);
  }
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
try {
  const actual = await service.listen(port);
  console.log(`service: listening on http://127.0.0.1:${actual}`);
} catch (err) {
  console.error(`service: cannot listen on 127.0.0.1:${port}: ${err.message}`);
  process.exit(1);
}

for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => {
    service.close().then(() => process.exit(0));
  });
}
