// What make-streams encodes: one job per demo stream, each an ffmpeg argument list
// that runs inside the job's own work folder and writes relative names there.
// The picture is SMPTE colour bars with a small moving test pattern crossing them,
// the quality and the running time drawn on top; the sound a quiet 440 Hz tone.
import { hlsStreams, mp4Quality, clip } from '../src/catalogue/streams.js';

// The AAC encoder puts 1024 priming samples before the first real one and dates
// its first packet that much before the input's start. Starting the tone's input
// 1024 samples late makes the first audio packet start with the first video
// frame; otherwise the two tracks of every stream start 21 ms apart, a gap that
// the web view's player sometimes stalls on when hls.js seeks over it.
export const AAC_PRIMING_SAMPLES = 1024;

const even = (n) => 2 * Math.round(n / 2);

// Quotes a value for an ffmpeg filter option.
const filterQuote = (text) => `'${text.replaceAll('\\', '\\\\').replaceAll("'", "'\\''").replaceAll(':', '\\:')}'`;

function inputs({ width, height }, seconds) {
  const box = even(height / 4);
  return [
    '-f', 'lavfi', '-i', `smptehdbars=size=${width}x${height}:rate=${clip.fps}:duration=${seconds}`,
    '-f', 'lavfi', '-i', `testsrc2=size=${box}x${box}:rate=${clip.fps}:duration=${seconds}`,
    '-f', 'lavfi', '-i', `sine=frequency=440:sample_rate=${clip.audioRate}:duration=${seconds}`,
  ];
}

function filterGraph(quality, font, seconds) {
  const fontOption = font ? `fontfile=${filterQuote(font)}:` : '';
  const label =
    `drawtext=${fontOption}text='${quality}p   %{pts\\:hms}':fontsize=h/10:fontcolor=white:` +
    'box=1:boxcolor=black@0.6:boxborderw=16:x=(w-tw)/2:y=h*0.62';
  return [
    // The pattern crosses the picture every six seconds.
    `[0:v][1:v]overlay=x='mod(t*W/6,W-w)':y=H/12:shortest=1,${label},format=yuv420p[v]`,
    // Shortened by the priming samples as well, so that the sound ends with the picture.
    `[2:a]atrim=end_sample=${seconds * clip.audioRate - AAC_PRIMING_SAMPLES},volume=-30dB,` +
      `asetpts=PTS+${AAC_PRIMING_SAMPLES}/(SR*TB)[a]`,
  ].join(';');
}

function encoding() {
  const gop = clip.fps * clip.segmentSeconds;
  return [
    '-map', '[v]', '-map', '[a]',
    '-c:v', 'libx264', '-preset', 'ultrafast', '-crf', '23',
    '-g', String(gop), '-keyint_min', String(gop), '-sc_threshold', '0',
    '-c:a', 'aac', '-b:a', '96k', '-ac', '2',
  ];
}

const common = ['-hide_banner', '-loglevel', 'error', '-nostdin', '-y'];

/**
 * The jobs, in the order make-streams runs them. Each has `name` (its path under the
 * media folder: a folder for HLS, a file for the MP4), `kind`, `quality`, the frame
 * size, `output` (what the job writes in its work folder and moves to `name`) and `args`.
 */
export function streamJobs({ seconds = clip.seconds, font = null } = {}) {
  if (!(Number.isInteger(seconds) && seconds >= 1)) throw new Error(`the clip length must be whole seconds >= 1, got ${seconds}`);
  const jobs = hlsStreams.map((stream) => ({
    name: `hls/${stream.quality}`,
    kind: 'hls',
    ...stream,
    output: '.',
    args: [
      ...common, ...inputs(stream, seconds),
      '-filter_complex', filterGraph(stream.quality, font, seconds), ...encoding(),
      '-f', 'hls', '-hls_time', String(clip.segmentSeconds), '-hls_playlist_type', 'vod',
      '-hls_flags', 'independent_segments', '-hls_segment_type', 'mpegts',
      '-hls_segment_filename', 'seg/%03d.ts', '-hls_base_url', 'seg/', 'index.m3u8',
    ],
  }));
  const size = hlsStreams.find((s) => s.quality === mp4Quality);
  jobs.push({
    name: `mp4/${mp4Quality}.mp4`,
    kind: 'mp4',
    ...size,
    output: `${mp4Quality}.mp4`,
    args: [
      ...common, ...inputs(size, seconds),
      '-filter_complex', filterGraph(mp4Quality, font, seconds), ...encoding(),
      '-movflags', '+faststart', '-f', 'mp4', `${mp4Quality}.mp4`,
    ],
  });
  return jobs;
}
