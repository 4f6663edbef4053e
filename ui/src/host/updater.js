import { Channel } from './channel.js';
import { invoke } from './invoke.js';

/**
 * A newer release the host offered: the fields of its answer to the check
 * (`rid`, `available`, `currentVersion`, `version`, `date`, `body`, `rawJson`).
 * The host keeps the offer as the resource `rid` until the page closes it or the process ends.
 */
export class Update {
  constructor({ rid, available, currentVersion, version, date, body, rawJson }) {
    this.rid = rid;
    this.available = available;
    this.currentVersion = currentVersion;
    this.version = version;
    this.date = date;
    this.body = body;
    this.rawJson = rawJson;
  }

  /**
   * Lets the host download the installer, check its signature and start it. `onEvent`
   * receives the progress messages `{ event: 'Started', data: { contentLength } }`,
   * `{ event: 'Progress', data: { chunkLength } }` and `{ event: 'Finished' }` in order.
   * Resolves when the host answers; where the install succeeds the host ends the process first.
   */
  async downloadAndInstall(onEvent = () => {}) {
    const channel = new Channel(onEvent);
    await invoke('plugin:updater|download_and_install', { onEvent: channel, rid: this.rid });
  }

  /** Releases the host's record of the offer. */
  close() {
    return invoke('plugin:resources|close', { rid: this.rid });
  }
}

/**
 * Asks the host whether a newer release exists. Resolves with an `Update` when the answer's
 * `available` is true and with null otherwise; rejects with the host's error text.
 */
export async function check(options = {}) {
  const offer = await invoke('plugin:updater|check', { ...options });
  return offer?.available === true ? new Update(offer) : null;
}

/** Asks the host to restart the program; this client's host refuses it. */
export const relaunch = () => invoke('plugin:process|restart');
