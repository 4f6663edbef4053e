// The outside player stand-in's page script: reads its configuration from the page,
// runs the fake playback and posts its messages to the page that embeds it.
import { createPlayback } from './playback.js';

const config = JSON.parse(document.getElementById('outside-player-config').textContent);
const status = document.getElementById('status');
const playButton = document.getElementById('play-pause');
const nextButton = document.getElementById('next-episode');

const clock = (seconds) => {
  const whole = Math.floor(seconds);
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
};

function show({ episode, translation, time, duration, playing }) {
  status.textContent = `Серия ${episode} · ${translation} · ${clock(time)} / ${clock(duration)}`;
  playButton.textContent = playing ? 'Пауза' : 'Смотреть';
  nextButton.disabled = episode >= config.episodes;
}

const playback = createPlayback(config, {
  // The outside player does not know who embeds it, so it posts to any origin; its messages hold nothing secret.
  post: (message) => window.parent.postMessage(message, '*'),
  onChange: show,
});

playButton.addEventListener('click', () => playback.toggle());
nextButton.addEventListener('click', () => playback.nextEpisode());
window.outsidePlayer = playback; // for driving it by hand or from a test
playback.start();
