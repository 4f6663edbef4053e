// WebKitWebDriver on a free loopback port. The app it launches inherits the
// driver's environment, so the per-test HOME and XDG folders are set here.
import { start, stop, freePort } from './processes.js';
import { driverStatus, waitUntil } from './webdriver.js';

export async function startDriver(env, { timeout = 15000 } = {}) {
  const port = await freePort();
  const proc = start('WebKitWebDriver', [`--port=${port}`], { env });
  const base = `http://127.0.0.1:${port}`;
  try {
    await waitUntil(
      async () => {
        if (!proc.alive) throw new Error(`WebKitWebDriver exited: ${proc.output}`);
        return (await driverStatus(base, 1000)).ready !== undefined;
      },
      { timeout, interval: 100, message: `WebKitWebDriver on port ${port}` },
    );
  } catch (err) {
    await stop(proc, { grace: 1000 });
    throw err;
  }
  return { base, proc };
}
