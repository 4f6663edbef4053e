import { useEffect, useRef } from 'react';
import { listen } from '../../host/events.js';

export const LINK_EVENT = 'deep-link://new-url';

/** Hands the payload of every link the host delivers to `onLink`, from mount until unmount. */
export function useLinkListener(onLink) {
  const latest = useRef(onLink);
  latest.current = onLink;

  useEffect(() => {
    let gone = false;
    let unlisten = null;
    const stopListening = (stop) =>
      stop().catch((error) => console.error(`Stopping to listen for ${LINK_EVENT} failed:`, error));

    listen(LINK_EVENT, (event) => {
      if (!gone) latest.current(event.payload);
    }).then(
      (stop) => {
        if (gone) stopListening(stop);
        else unlisten = stop;
      },
      (error) => console.error(`Listening for ${LINK_EVENT} failed:`, error),
    );

    return () => {
      gone = true;
      if (unlisten) stopListening(unlisten);
    };
  }, []);
}
