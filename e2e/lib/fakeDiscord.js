// A Discord desktop client as the app sees it: a Unix socket "discord-ipc-<n>" in the
// runtime folder that answers the handshake and records every frame (opcode and JSON body).
// It can stall as a busy Discord does (its connections stop reading) and stop as one that quits.
import { createServer } from 'node:net';
import { join } from 'node:path';
import { waitUntil } from './webdriver.js';

const header = (opcode, length) => {
  const bytes = Buffer.alloc(8);
  bytes.writeUInt32LE(opcode, 0);
  bytes.writeUInt32LE(length, 4);
  return bytes;
};

export async function startFakeDiscord(runtimeFolder, { index = 0 } = {}) {
  const frames = [];
  const sockets = new Set();
  const server = createServer((socket) => {
    sockets.add(socket);
    let pending = Buffer.alloc(0);
    socket.on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      while (pending.length >= 8 && pending.length >= 8 + pending.readUInt32LE(4)) {
        const opcode = pending.readUInt32LE(0);
        const length = pending.readUInt32LE(4);
        const body = JSON.parse(pending.subarray(8, 8 + length).toString('utf8'));
        pending = pending.subarray(8 + length);
        frames.push({ opcode, body });
        // Discord answers the handshake with READY and every command with its result.
        const answer = Buffer.from(
          JSON.stringify(opcode === 0 ? { cmd: 'DISPATCH', evt: 'READY', data: { v: 1 } } : { cmd: body.cmd, nonce: body.nonce, data: {} }),
        );
        socket.write(Buffer.concat([header(1, answer.length), answer]));
      }
    });
    socket.on('close', () => sockets.delete(socket));
    socket.on('error', () => {});
  });
  const path = join(runtimeFolder, `discord-ipc-${index}`);
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(path, resolve);
  });
  return {
    path,
    frames,
    // The activity updates received so far.
    activities: () => frames.filter((f) => f.opcode === 1 && f.body.cmd === 'SET_ACTIVITY'),
    // The handshakes so far: one per connection the app made.
    handshakes: () => frames.filter((f) => f.opcode === 0).length,
    // The connections open now stop reading, so the app's writes fill them and then wait;
    // connections made later are read as usual.
    stall() {
      for (const socket of sockets) socket.pause();
    },
    waitForActivities: (count, message = `${count} activity updates`) =>
      waitUntil(() => frames.filter((f) => f.opcode === 1).length >= count, { timeout: 20000, message }),
    async stop() {
      for (const socket of sockets) socket.destroy();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}
