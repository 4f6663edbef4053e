// The HLS engine's settings; every other setting stays at the engine's default.
// At most 30 s ahead of the position (60 s when the engine raises its own limit),
// 60,000,000 bytes, and 60 s behind it.
export const HLS_CONFIG = Object.freeze({
  autoStartLoad: true,
  startLevel: 0,
  capLevelToPlayerSize: false,
  enableWorker: true,
  lowLatencyMode: true,
  progressive: true,
  startFragPrefetch: true,
  maxBufferLength: 30,
  maxMaxBufferLength: 60,
  maxBufferSize: 60_000_000,
  maxBufferHole: 0.5,
  backBufferLength: 60,
});
