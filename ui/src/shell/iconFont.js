// Icons are ligature names drawn by the icon font. When the font cannot be loaded (the web-font
// service is unreachable or refuses), the names would show as wide text over their neighbours;
// the root element then carries ICON_FONT_MISSING and the stylesheet fits the names into their
// controls as small readable text.
export const ICON_FONT_FAMILY = 'Material Symbols Rounded';
export const ICON_FONT_MISSING = 'icon-font-missing';

const isIconFace = (face) => face.family.replace(/^["']|["']$/g, '') === ICON_FONT_FAMILY;
const iconFontLoaded = (fonts) => [...fonts].some((face) => isIconFace(face) && face.status === 'loaded');

// The stylesheet that declares the face can arrive after the first attempt, and while the
// fallback is shown nothing else asks for the font: ask again, less and less often.
export const RETRY_DELAYS_MS = [250, 500, 1000, 2000, 4000, 8000, 15000, 30000];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Asks for the icon font and marks the root while it is not available; a font that arrives
 * later clears the mark. Resolves with whether the font was there after the first attempt;
 * further attempts follow `delays` until the font is there.
 */
export function watchIconFont({
  fonts = document.fonts,
  root = document.documentElement,
  delays = RETRY_DELAYS_MS,
  wait = sleep,
} = {}) {
  const mark = () => root.classList.toggle(ICON_FONT_MISSING, !iconFontLoaded(fonts));
  if (!fonts) {
    root.classList.add(ICON_FONT_MISSING);
    return Promise.resolve(false);
  }
  fonts.addEventListener('loadingdone', mark);
  fonts.addEventListener('loadingerror', mark);
  const attempt = () =>
    fonts
      .load(`18px "${ICON_FONT_FAMILY}"`, 'home')
      .catch(() => [])
      .then(() => {
        mark();
        return !root.classList.contains(ICON_FONT_MISSING);
      });
  const first = attempt();
  first.then(async (available) => {
    for (const ms of delays) {
      if (available) return;
      await wait(ms);
      available = await attempt();
    }
  });
  return first;
}
