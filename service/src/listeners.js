// The loopback addresses one service answers on. The HTTP server listens on the first; every
// further listener hands its connections to the same server, so that one service can stand
// for hosts of several origins (API, media, CDN, ...) with one state, one log and one set of
// switches.
import net from 'node:net';

function listenOn(target, port, host) {
  return new Promise((resolve, reject) => {
    target.once('error', reject);
    target.listen(port, host, () => {
      target.off('error', reject);
      resolve(target.address().port);
    });
  });
}

/** The listeners of `server` (a node:http server): the first one added is the server's own. */
export function createListeners(server) {
  const open = []; // { target, port, host }
  const further = () => net.createServer((socket) => server.emit('connection', socket));

  return {
    /** Listens on `port` of `host` (0: a free one) and resolves with the port. */
    async add(port, host = '127.0.0.1') {
      const target = open.length === 0 ? server : further();
      const actual = await listenOn(target, port, host);
      open.push({ target, port: actual, host });
      return actual;
    },
    ports: () => open.map(({ port }) => port),
    listening: () => open.some(({ target }) => target.listening),
    /** Stops accepting connections everywhere; connections already open are the caller's. */
    pause() {
      for (const { target } of open) if (target.listening) target.close();
    },
    /** Listens again on the same ports, the server's own first. */
    async resume() {
      for (const entry of open) {
        if (entry.target !== server) entry.target = further();
        await listenOn(entry.target, entry.port, entry.host);
      }
    },
  };
}
