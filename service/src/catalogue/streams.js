// The demo streams the media host serves: one clip, encoded at setup by
// scripts/make-streams.mjs in several qualities, reused by every title and episode.
//   <media folder>/hls/<quality>/index.m3u8     HLS media playlist
//   <media folder>/hls/<quality>/seg/NNN.ts     its MPEG-TS segments
//   <media folder>/mp4/720.mp4                 one plain MP4 file (moov atom first)
// The same relative paths follow MEDIA_BASE_URL in the URLs the service hands out.

/** The qualities (lines) encoded as HLS, with their frame sizes. */
export const hlsStreams = [
  { quality: 360, width: 640, height: 360 },
  { quality: 480, width: 854, height: 480 },
  { quality: 576, width: 1024, height: 576 },
  { quality: 720, width: 1280, height: 720 },
  { quality: 1080, width: 1920, height: 1080 },
];

/** The plain file's quality; its frame size is that HLS quality's. */
export const mp4Quality = 720;

export const clip = {
  seconds: 75, // a benchmark plays one quality for a minute
  fps: 25,
  segmentSeconds: 2, // a key frame opens every segment
  audioRate: 48000,
};

export const hlsPlaylistPath = (quality) => `hls/${quality}/index.m3u8`;
export const hlsSegmentDir = (quality) => `hls/${quality}/seg`;
export const mp4Path = () => `mp4/${mp4Quality}.mp4`;

/** A segment file name as the encoder writes it: 000.ts, 001.ts, ... */
export const segmentPattern = /^\d{3,}\.ts$/;

const encoded = hlsStreams.map((s) => s.quality);

export const isEncodedQuality = (quality) => encoded.includes(quality);

/**
 * The encoded quality that plays for an offered one: the highest not above it, so
 * 1440 and 2160 play the 1080 stream; below the lowest, the lowest.
 */
export function encodedQualityFor(quality) {
  const fitting = encoded.filter((q) => q <= quality);
  return fitting.length ? Math.max(...fitting) : Math.min(...encoded);
}

/** How long a demo episode lasts: the clip repeated until it covers 24 minutes. */
export const episodeSeconds = 24 * 60;

/**
 * The playlist of a demo episode made from the clip's own: its segments listed again and
 * again, each repetition after a discontinuity (the clip's timestamps start over), until
 * the episode's length is covered. Saved positions of 10 or 20 minutes then resume where
 * they say.
 */
export function episodePlaylist(clipPlaylist, seconds = episodeSeconds) {
  const lines = clipPlaylist.split(/\r?\n/);
  const header = [];
  const segments = []; // [#EXTINF line, ..., uri]
  let pending = [];
  let clipLength = 0;
  for (const line of lines) {
    if (line === '' || line === '#EXT-X-ENDLIST') continue;
    if (line.startsWith('#EXTINF:')) {
      clipLength += Number.parseFloat(line.slice('#EXTINF:'.length));
      pending.push(line);
    } else if (line.startsWith('#')) {
      (pending.length ? pending : header).push(line);
    } else {
      segments.push([...pending, line]);
      pending = [];
    }
  }
  if (!segments.length || !(clipLength > 0)) throw new Error('the clip playlist lists no segments');
  const repeats = Math.max(1, Math.ceil(seconds / clipLength));
  const out = [...header];
  for (let r = 0; r < repeats; r += 1) {
    if (r > 0) out.push('#EXT-X-DISCONTINUITY');
    for (const segment of segments) out.push(...segment);
  }
  out.push('#EXT-X-ENDLIST', '');
  return out.join('\n');
}
