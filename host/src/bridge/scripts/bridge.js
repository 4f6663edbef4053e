// The page bridge: defined before any script of our own pages runs.
(() => {
  if (window.__HOST_BRIDGE__ || window.top !== window) return;
  if (location.protocol !== "velmora:" || location.host !== "localhost") return;
  const KEY = "@PAGE_KEY@";
  const HANDLER = "@HANDLER@";
  const callbacks = new Map();

  const randomId = () => {
    const buffer = new Uint32Array(1);
    do crypto.getRandomValues(buffer); while (callbacks.has(buffer[0]));
    return buffer[0];
  };

  function transformCallback(fn, once = false) {
    const id = randomId();
    callbacks.set(id, { fn, once });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  // Byte values cross from the host as base64 text and become an array of numbers here.
  function expandBytes(base64) {
    if (typeof Uint8Array.fromBase64 === "function") return Array.from(Uint8Array.fromBase64(base64));
    const text = atob(base64);
    const out = new Array(text.length);
    for (let i = 0; i < text.length; i++) out[i] = text.charCodeAt(i);
    return out;
  }

  // Called by the host (answers, channels, events) and by the relay's failures below. `bytes`, when given,
  // is the base64 text of the byte values of the channel message's `data`.
  function runCallback(id, payload, bytes) {
    const entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    if (typeof bytes === "string" && payload?.message) payload.message.data = expandBytes(bytes);
    entry.fn?.(payload);
  }

  // The host's handler lives in a script world of its own; the relay there tells this window
  // the event type that reaches it, once the document starts. Only a message from this very
  // window can carry it (no frame posts with this window as its source), and it arrives
  // before any script of the page runs. An event hands the call over at once; the host
  // answers through runCallback, and the relay cancels the event of a call it could not hand
  // on. The engine's own functions are kept now, before a page script could replace them.
  const dispatch = EventTarget.prototype.dispatchEvent;
  const { structuredClone } = window;
  const listen = EventTarget.prototype.addEventListener;
  const CallEvent = CustomEvent;
  let callType = null;
  listen.call(
    window,
    "message",
    (event) => {
      const data = event.data;
      if (callType || event.source !== window || data?.__hostEvents !== HANDLER || typeof data.type !== "string") return;
      event.stopImmediatePropagation();
      callType = data.type;
    },
    true,
  );

  const transport = () => callType;
  const pending = [];
  let flushTimer = null;

  // Structured values cross to the host as they are (no JSON text for big documents);
  // objects that define toJSON (channels, dates) are written the way JSON would write them.
  function plain(value) {
    if (value === null || typeof value !== "object") return value;
    if (typeof value.toJSON === "function") return plain(value.toJSON());
    if (Array.isArray(value)) return value.map(plain);
    if (ArrayBuffer.isView(value)) return Array.from(value);
    const out = {};
    for (const [key, item] of Object.entries(value)) out[key] = plain(item);
    return out;
  }

  function post(message) {
    if (dispatch.call(window, new CallEvent(callType, { detail: message, cancelable: true }))) return;
    // Refused: a value that cannot be copied to another world (a function, say). The engine
    // says why, as it does for a message that cannot be posted.
    try {
      structuredClone(message);
      throw new Error("the call could not be handed to the host");
    } catch (failure) {
      runCallback(message.error, failure);
    }
  }

  function send(message) {
    if (transport()) return post(message);
    pending.push(message);
    flushTimer ??= setInterval(() => {
      if (!transport()) return;
      clearInterval(flushTimer);
      flushTimer = null;
      pending.splice(0).forEach(post);
    }, 50);
  }

  function invoke(cmd, args = {}, options) {
    return new Promise((resolve, reject) => {
      const callback = transformCallback((value) => {
        callbacks.delete(error);
        resolve(value);
      }, true);
      const error = transformCallback((reason) => {
        callbacks.delete(callback);
        reject(reason);
      }, true);
      send({ cmd, callback, error, payload: plain(args), options: plain(options), key: KEY });
    });
  }

  const bridge = {
    invoke,
    transformCallback,
    unregisterCallback,
    metadata: {
      currentWindow: { label: "main" },
      currentWebview: { windowLabel: "main", label: "main" },
    },
  };
  Object.defineProperty(bridge, "__runCallback", { value: runCallback });
  Object.defineProperty(window, "__HOST_BRIDGE__", { value: Object.freeze(bridge) });
})();
