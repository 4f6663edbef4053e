// User settings read by more than one feature (the settings page edits them; localStorage holds them).
const DEFAULT_SKIP_SECONDS = 80;

/** The manual skip length in seconds: "skipTime" when it lies in 10..300, otherwise 80. */
export function getSkipTime() {
  const seconds = Number(localStorage.getItem('skipTime') ?? 0);
  if (!Number.isFinite(seconds) || seconds > 300 || seconds < 10) return DEFAULT_SKIP_SECONDS;
  return seconds;
}
