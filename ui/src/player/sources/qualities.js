// How a quality (lines of vertical resolution) is named in the player.

const QUALITY_NAMES = new Map([
  [240, 'Низкое'],
  [360, 'Низкое'],
  [480, 'Среднее'],
  [576, 'Хорошее'],
  [720, 'Хорошее'],
  [1080, 'Высокое'],
  [1440, 'Ультра'],
  [2160, 'Ультра-эпическое'],
]);

// Qualities of the service's own uploads that are upscaled, marked with the tag "AI".
const UPSCALED = new Set([576, 1440, 2160]);

/** The word shown as a tag of a quality option; an unnamed quality is its number. */
export const qualityName = (quality) => QUALITY_NAMES.get(Number(quality)) ?? String(quality);

/** The label of a quality button: "1080p". */
export const qualityLabel = (quality) => `${quality}p`;

/** Whether a service upload of this quality carries the tag "AI". */
export const isUpscaled = (quality) => UPSCALED.has(Number(quality));

/** Whether the quality is one of the given ones, whether it came as a number or a text. */
export const hasQuality = (options, qualities) => options.some((option) => qualities.includes(Number(option.quality)));
