// The page side of a bridge round-trip measurement, shared by the app's figure and its floor
// (bench/bare_echo): 50 calls to warm up, then 1000 sequential calls timed in batches of ten,
// because the page's clock is coarse (about 1 ms). Percentiles are of the per-call time
// within a batch; the mean is over all 1000.
// eslint-disable-next-line no-unused-vars
async function timeRoundTrips(call) {
  for (let i = 0; i < 50; i++) await call();
  const batches = [];
  const started = performance.now();
  for (let b = 0; b < 100; b++) {
    const t = performance.now();
    for (let i = 0; i < 10; i++) await call();
    batches.push((performance.now() - t) / 10);
  }
  const mean = (performance.now() - started) / 1000;
  batches.sort((x, y) => x - y);
  return { mean, p50: batches[49], p99: batches[98] };
}
