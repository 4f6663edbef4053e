// Writes a copy of a deployment file for a test run: each address of the stand-in service gets
// an origin of its own, on a loopback port that is free now, so that the page meets its hosts
// spread over origins as in a real deployment, and one run cannot meet another run's service.
//   node scripts/free-port-deployment.mjs <from.json> <to.json>   (prints the API's port)
import { readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';

const [from, to] = process.argv.slice(2);
if (!from || !to) {
  console.error('usage: node scripts/free-port-deployment.mjs <from.json> <to.json>');
  process.exit(2);
}

const deployment = JSON.parse(readFileSync(from, 'utf8'));
const service = new URL(deployment.API_BASE_URL);
if (service.hostname !== '127.0.0.1' || !service.port) {
  console.error(`${from}: API_BASE_URL is not a stand-in service on a loopback port`);
  process.exit(1);
}

const onService = (value) => {
  try {
    const url = new URL(value);
    return url.hostname === '127.0.0.1' && url.port === service.port;
  } catch {
    return false;
  }
};
const names = Object.keys(deployment).filter((name) => typeof deployment[name] === 'string' && onService(deployment[name]));

// Held open together, so that every setting gets a port of its own.
const held = await Promise.all(
  names.map(
    () =>
      new Promise((resolve, reject) => {
        const server = createServer();
        server.once('error', reject);
        server.listen(0, '127.0.0.1', () => resolve(server));
      }),
  ),
);
const ports = held.map((server) => server.address().port);
await Promise.all(held.map((server) => new Promise((resolve) => server.close(resolve))));

const moved = { ...deployment };
names.forEach((name, i) => {
  moved[name] = deployment[name].replace(`//127.0.0.1:${service.port}`, `//127.0.0.1:${ports[i]}`);
});
writeFileSync(to, `${JSON.stringify(moved, null, 2)}\n`);
console.log(new URL(moved.API_BASE_URL).port);
