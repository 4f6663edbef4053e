import { useEffect, useRef } from 'react';
import { listenToMediaControls, MEDIA_CONTROLS_EVENT, updateMediaControls } from '../../host/mediaControls.js';

// The element's events after which the desktop's view of it is out of date: among them
// its waits for data ("seeking", "waiting") and their end ("seeked", "playing").
const ELEMENT_EVENTS = ['play', 'pause', 'seeking', 'seeked', 'waiting', 'playing', 'durationchange', 'ratechange'];

const seconds = (value) => (Number.isFinite(value) ? value : 0);
const complain = (what) => (error) => console.error(`${what} failed:`, error);

/**
 * Tells the desktop's media controls, through the host, what plays (title's Russian name,
 * episode, poster, and where the element is) and answers them: play, pause, seeking, and the
 * next episode when there is one. The host shows the player from the first report until the
 * page goes, when the hook takes it off.
 *
 * While the element waits for data (`waiting`: the page's loader shows; or it seeks) the
 * report says it does not play, with the position where it stands, so the desktop's
 * position does not run ahead; the report when it plays again starts from there.
 */
export function useMediaSession({ anime, episode, nextEpisode, videoRef, waiting, player }) {
  const latest = useRef(player);
  useEffect(() => {
    latest.current = player;
  });

  const name = anime?.titles?.russian ?? '';
  const poster = anime?.poster ?? '';
  const number = episode?.number;
  const hasNext = nextEpisode !== undefined;
  const track = `${anime?.id ?? ''}/${number ?? ''}`;

  const describe = useRef(null);
  describe.current = { track, title: name, artist: number === undefined ? '' : `${number} серия`, artUrl: poster, canGoNext: hasNext };
  const waitingNow = useRef(waiting);
  waitingNow.current = waiting;
  const report = useRef(() => {});
  report.current = () => {
    const video = videoRef.current;
    if (!video) return;
    const stalled = video.seeking || waitingNow.current;
    const state = {
      ...describe.current,
      playing: !video.paused && !stalled,
      // The screen stays on through a short wait for data: the viewer is still watching.
      waiting: !video.paused && stalled,
      position: seconds(video.currentTime),
      duration: seconds(video.duration),
      rate: seconds(video.playbackRate) || 1,
    };
    updateMediaControls(state).catch(complain('Reporting to the media controls'));
  };

  // What plays, or whether it waits, changed: report it.
  useEffect(() => {
    report.current();
  }, [track, name, poster, hasNext, waiting]);

  // The element changed: report it; the page goes: the player goes with it.
  useEffect(() => {
    const video = videoRef.current;
    const onChange = () => report.current();
    for (const type of ELEMENT_EVENTS) video?.addEventListener(type, onChange);
    return () => {
      for (const type of ELEMENT_EVENTS) video?.removeEventListener(type, onChange);
      updateMediaControls(null).catch(complain('Taking the media controls off'));
    };
  }, [videoRef]);

  // The desktop's requests, for as long as the page is open.
  useEffect(() => {
    let gone = false;
    let unlisten = null;
    const stop = (stopListening) => stopListening().catch(complain(`Stopping to listen for ${MEDIA_CONTROLS_EVENT}`));
    const p = () => latest.current;
    const actions = {
      play: () => p().play(),
      pause: () => p().pause(),
      seekto: (request) => p().seek(request.seekTime),
      nexttrack: () => p().next(),
    };
    listenToMediaControls((request) => {
      if (!gone) actions[request?.action]?.(request);
    }).then((stopListening) => {
      if (gone) stop(stopListening);
      else unlisten = stopListening;
    }, complain(`Listening for ${MEDIA_CONTROLS_EVENT}`));
    return () => {
      gone = true;
      if (unlisten) stop(unlisten);
    };
  }, []);
}
