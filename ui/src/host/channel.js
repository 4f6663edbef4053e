import { transformCallback } from './invoke.js';

/**
 * A stream of host-to-page messages passed as a command argument.
 * The host numbers messages from 0 and may deliver them out of order;
 * the channel hands them to `onmessage` strictly in index order.
 */
export class Channel {
  #onmessage = () => {};
  #nextIndex = 0;
  #early = new Map();

  constructor(onmessage) {
    if (onmessage !== undefined) this.onmessage = onmessage;
    this.id = transformCallback((envelope) => this.#receive(envelope));
  }

  set onmessage(handler) {
    if (typeof handler !== 'function') {
      throw new TypeError('Channel.onmessage must be a function');
    }
    this.#onmessage = handler;
  }

  get onmessage() {
    return this.#onmessage;
  }

  #receive(envelope) {
    const index = envelope?.id;
    if (!Number.isInteger(index) || index < 0) {
      throw new TypeError(`Channel ${this.id} got a message without a valid index: ${JSON.stringify(envelope)}`);
    }
    if (index < this.#nextIndex) return; // already delivered
    if (index > this.#nextIndex) {
      this.#early.set(index, envelope.message);
      return;
    }
    this.#deliver(envelope.message);
    while (this.#early.has(this.#nextIndex)) {
      const message = this.#early.get(this.#nextIndex);
      this.#early.delete(this.#nextIndex);
      this.#deliver(message);
    }
  }

  #deliver(message) {
    this.#nextIndex += 1;
    // A failing handler must not stall the messages queued behind it.
    try {
      this.#onmessage(message);
    } catch (error) {
      console.error(`Channel ${this.id}: message handler failed`, error);
    }
  }

  toJSON() {
    return `__CHANNEL__:${this.id}`;
  }
}
