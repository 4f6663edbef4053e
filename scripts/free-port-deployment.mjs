// Writes a copy of a deployment file whose stand-in service addresses use a loopback port
// that is free now, so that the test build of one run cannot meet another run's service.
//   node scripts/free-port-deployment.mjs <from.json> <to.json>   (prints the port)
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

const port = await new Promise((resolvePort, reject) => {
  const server = createServer();
  server.once('error', reject);
  server.listen(0, '127.0.0.1', () => {
    const { port: free } = server.address();
    server.close(() => resolvePort(free));
  });
});

const oldOrigin = `//127.0.0.1:${service.port}`;
const moved = Object.fromEntries(
  Object.entries(deployment).map(([key, value]) => [
    key,
    typeof value === 'string' ? value.replaceAll(oldOrigin, `//127.0.0.1:${port}`) : value,
  ]),
);
writeFileSync(to, `${JSON.stringify(moved, null, 2)}\n`);
console.log(port);
