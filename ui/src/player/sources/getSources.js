import { isAborted } from '../../api/apiError.js';
import { OUTSIDE_SOURCE, fetchOutsideSources, fetchServiceUploads, reportError, serviceUploadsUrl } from '../../api/sources.js';
import { ALT_CONNECTION_KEY } from '../../shared/userSettings.js';
import { hasQuality, isUpscaled, qualityName } from './qualities.js';

const REPORT_CLASSIFICATION = 'v3_get_sources;';
const ANILIBRIA = 'AniLibria.TV';
const SERVICE_SOURCE_NAME = 'velmora';

/** A service upload as a quality option: every field of the item, its source name and its tags. */
function uploadOption(item) {
  return {
    ...item,
    srcName: SERVICE_SOURCE_NAME,
    tags: [
      `Загрузил: ${item.uploader ?? ''}`,
      qualityName(item.quality),
      item.translation ?? '',
      ...(isUpscaled(item.quality) ? ['AI'] : []),
    ],
  };
}

/** A stream of an outside source as a quality option. */
function outsideOption(item) {
  const quality = Number(item.quality);
  return { quality, src: item.src, srcName: item.srcName, tags: [qualityName(quality), `Источник: ${item.srcName}`] };
}

/**
 * Runs one step of the lookup. A failure is reported with `reportParts(error)` and the step
 * contributes nothing; an abort (the caller no longer wants the answer) ends the whole lookup.
 */
async function step(ask, toOption, reportParts) {
  try {
    const items = await ask();
    return items.map(toOption);
  } catch (error) {
    if (isAborted(error)) throw error;
    reportError(REPORT_CLASSIFICATION, reportParts(error));
    return [];
  }
}

/** Highest quality first; options of equal quality in the reverse of their order in `options`. */
export function orderByQuality(options) {
  return [...options].reverse().sort((a, b) => Number(b.quality) - Number(a.quality));
}

/**
 * The playable streams of one episode in one translation, highest quality first.
 *
 * Asks in up to three steps, each after the previous one: the service's own uploads;
 * AniLibria's streams, for that translation only and only while the uploads hold no
 * 720 or 1080; Kodik's streams, while nothing so far holds 576, 720 or 1080. A failed
 * step is reported to the stream-source API and the lookup goes on, so the worst
 * answer is an empty list. It rejects only when `signal` aborts it.
 */
export async function getSources(titleId, episodeNumber, translation, clientAddress, { signal } = {}) {
  const alt = localStorage.getItem(ALT_CONNECTION_KEY) ?? '';
  const stream = { titleId, episodeNumber, translation };

  const uploads = await step(
    () => fetchServiceUploads({ ...stream, alt }, { signal }),
    uploadOption,
    (error) => [SERVICE_SOURCE_NAME, error.message, serviceUploadsUrl(stream)],
  );

  const outside = (source, label) =>
    step(
      () => fetchOutsideSources({ ...stream, source, ip: clientAddress }, { signal }),
      outsideOption,
      (error) => [label, error.message],
    );

  const isAnilibria = String(translation).toLowerCase() === ANILIBRIA.toLowerCase();
  const anilibria = isAnilibria && !hasQuality(uploads, [720, 1080]) ? await outside(OUTSIDE_SOURCE.anilibria, 'anilibria') : [];
  const kodik = hasQuality([...anilibria, ...uploads], [720, 1080, 576]) ? [] : await outside(OUTSIDE_SOURCE.kodik, 'kodik');

  return orderByQuality([...uploads, ...anilibria, ...kodik]);
}
