import { readCookie } from '../../api/sessionCookies.js';

export const RECONNECT_DELAY_MS = 3000;

/**
 * The service's events socket, opened through the host's WebSocket bridge.
 * `wsRef.current` holds the open socket's handle: null before the first connection and
 * from a break until the reconnect has connected.
 * Messages are only logged. A message whose text contains "error" (the bridge's
 * report of a broken connection) closes the socket and reconnects 3 s later; so does
 * a failed connection attempt, without limit. Frames arrive as objects, whose text
 * never matches, so a close frame from the service leads to no reconnect.
 *
 * `connect(url, { headers })` resolves to a handle with `addListener` and `disconnect`.
 * `onConnected` is called after each successful connection: the service is reachable.
 */
export function createEventsSocket({
  connect,
  url,
  wsRef = { current: null },
  readAccessToken = () => readCookie('access'),
  onConnected = () => {},
}) {
  let reconnectTimer = null;
  let stopped = false;

  function scheduleReconnect() {
    if (stopped || reconnectTimer !== null) return; // one reconnect waits at a time
    reconnectTimer = setTimeout(() => {
      reconnectTimer = null;
      console.log('🔄 Повторное подключение...');
      connectEvents(true);
    }, RECONNECT_DELAY_MS);
  }

  function listenTo(socket) {
    let failed = false;
    socket.addListener((message) => {
      console.log('📩 Сообщение от сервера:', message, message?.type, message?.data);
      if (failed || !String(message).includes('error')) return;
      failed = true; // this socket is done; one reconnect replaces it
      if (wsRef.current === socket) wsRef.current = null; // nothing more is sent to the dead handle
      (async () => socket.disconnect())().catch((error) =>
        console.error('Closing the broken events socket failed:', error),
      );
      scheduleReconnect();
    });
  }

  async function connectEvents(reconnect = false) {
    if (wsRef.current && !reconnect) return;
    // Read now: after a failure the next attempt uses the token the HTTP client renewed meanwhile.
    const token = readAccessToken() ?? '';
    let socket;
    try {
      socket = await connect(url, { headers: { authorization: `Bearer ${token}` } });
    } catch (error) {
      console.error('❌ Ошибка при подключении:', error);
      scheduleReconnect();
      return;
    }
    wsRef.current = socket;
    console.log('✅ WebSocket подключен');
    listenTo(socket);
    onConnected();
  }

  return {
    wsRef,
    connectEvents,
    /** Cancels a waiting reconnect and schedules no more (the UI is going away). */
    stop() {
      stopped = true;
      clearTimeout(reconnectTimer);
      reconnectTimer = null;
    },
    /** Allows reconnects again after `stop` (a component mounted anew). */
    resume() {
      stopped = false;
    },
  };
}
