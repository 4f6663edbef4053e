// Why the engine gave a stream up: what the owner of the player should do about it.
export const FAILURE = Object.freeze({
  /** The server refused the stream (4xx): its address is withdrawn or expired. */
  gone: 'gone',
  /** No answer or a server fault, for longer than the engine tries. */
  network: 'network',
  /** The media cannot be decoded or played, even after the engine's recovery steps. */
  media: 'media',
});

/** Whether a fatal network error of hls.js is the server's refusal (4xx) rather than a failure to reach it. */
export function isRefusal(data) {
  const status = data?.response?.code;
  return Number.isInteger(status) && status >= 400 && status < 500;
}
