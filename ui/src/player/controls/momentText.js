import { websiteHostName } from '../../api/website.js';
import { formatTime } from '../../shared/text.js';

/** The text the time display copies: the moment, the title, the episode and where to watch. */
export function momentText({ position, duration, anime, episode }) {
  return [
    `Момент: ${formatTime(Math.round(position))} / ${formatTime(Math.round(duration))}`,
    `Аниме: ${anime?.titles?.russian ?? ''}`,
    `Эпизод: ${episode?.number ?? ''}`,
    `Смотри на ${websiteHostName()}`,
  ].join('\n');
}
