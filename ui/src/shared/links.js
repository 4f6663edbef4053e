import { openPath as openWithHost } from '../host/opener.js';

/** Opens a website link in the default browser. A refusal shows nothing to the user; it is logged. */
export async function openPath(path) {
  try {
    await openWithHost(path);
  } catch (error) {
    console.error('openPath failed:', path, error);
  }
}
