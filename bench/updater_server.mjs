// Serves one update on loopback for bench/updater_download.sh: /manifest.json offering
// version 9.9.9 with the installer under /installer (streamed from disk, with Content-Length).
//
//   node bench/updater_server.mjs <installer> <signature file> <port file>
import { createServer } from 'node:http';
import { createReadStream, readFileSync, statSync, writeFileSync } from 'node:fs';

const [installer, signatureFile, portFile] = process.argv.slice(2);
const signature = readFileSync(signatureFile).toString('base64');
const size = statSync(installer).size;

const server = createServer((request, response) => {
  if (request.url === '/manifest.json') {
    const { port } = server.address();
    response.setHeader('Content-Type', 'application/json');
    response.end(JSON.stringify({ version: '9.9.9', url: `http://127.0.0.1:${port}/installer`, signature }));
  } else if (request.url === '/installer') {
    response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': size });
    createReadStream(installer, { highWaterMark: 1 << 20 }).pipe(response);
  } else {
    response.writeHead(404).end();
  }
});
server.listen(0, '127.0.0.1', () => writeFileSync(portFile, String(server.address().port)));
