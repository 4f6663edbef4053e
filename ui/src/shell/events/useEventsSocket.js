import { useEffect, useRef } from 'react';
import { serviceConnection } from '../../api/connection.js';
import { EVENTS_WS_URL } from '../../config.js';
import { connect as connectWebSocket } from '../../host/websocket.js';
import { createEventsSocket } from './eventsSocket.js';

/**
 * Opens the events socket the first time a user is known in this run of the UI and
 * keeps it for the rest of the run: a later sign-out or sign-in starts no second one.
 * Returns `wsRef`, whose current value is the open socket's handle (null before).
 * Each connection tells the service's connection watch that the service is back.
 */
export function useEventsSocket(userInfo, { connect = connectWebSocket, url = EVENTS_WS_URL } = {}) {
  const wsRef = useRef(null);
  const socketStarted = useRef(false);
  const events = useRef(null);
  if (events.current === null) events.current = createEventsSocket({ connect, url, wsRef, onConnected: serviceConnection.answered });

  // Waiting reconnects end with the component. Strict mode's trial unmount and
  // remount keep the same socket object, so the socket itself is left open.
  useEffect(() => {
    const socket = events.current;
    socket.resume();
    return () => socket.stop();
  }, []);

  useEffect(() => {
    if (!userInfo || socketStarted.current) return;
    socketStarted.current = true;
    events.current.connectEvents();
  }, [userInfo]);

  return wsRef;
}
