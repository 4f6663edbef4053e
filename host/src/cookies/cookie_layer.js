// document.cookie for our custom-scheme page, which the engine keeps no cookies for:
// name=value pairs with max-age or expires, deletion by a past expiry, "a=1; b=2" on
// read. Every change goes to the host, which keeps the lasting cookies across runs.
(() => {
  if (window.top !== window) return;
  if (location.protocol !== "velmora:" || location.host !== "localhost") return;
  const KEY = "@PAGE_KEY@";
  const HANDLER = "@HANDLER@";
  const MAX_BYTES = 4096;
  const jar = new Map(); // name -> { value, expires (ms since the epoch) or null }
  for (const { name, value, expires } of "@JAR@") jar.set(name, { value, expires });

  const alive = (cookie) => cookie.expires === null || cookie.expires > Date.now();

  function parse(text) {
    const [pair, ...attributes] = String(text).split(";");
    const eq = pair.indexOf("=");
    const name = eq < 0 ? "" : pair.slice(0, eq).trim();
    const value = (eq < 0 ? pair : pair.slice(eq + 1)).trim();
    let maxAge = null;
    let expires = null;
    for (const attribute of attributes) {
      const at = attribute.indexOf("=");
      const key = (at < 0 ? attribute : attribute.slice(0, at)).trim().toLowerCase();
      const arg = at < 0 ? "" : attribute.slice(at + 1).trim();
      if (key === "max-age" && /^-?\d+$/.test(arg)) maxAge = Number(arg);
      if (key === "expires" && !Number.isNaN(Date.parse(arg))) expires = Date.parse(arg);
    }
    // max-age wins over expires; zero or less means "already expired".
    if (maxAge !== null) expires = maxAge <= 0 ? 0 : Date.now() + maxAge * 1000;
    return { name, value, expires };
  }

  // The host's handler is reached through events of a type that the bridge's relay names in
  // a message to this window (see the page bridge); a change made before that arrives is sent
  // once it does. An event hands the change over at once, so it reaches the host before any
  // command the page calls after it.
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const ChangeEvent = CustomEvent;
  let changeType = null;
  let unsent = null;
  const post = (text) => dispatch.call(window, new ChangeEvent(changeType, { detail: text }));
  listen.call(
    window,
    "message",
    (event) => {
      const data = event.data;
      if (changeType || event.source !== window || data?.__hostEvents !== HANDLER || typeof data.type !== "string") {
        return;
      }
      event.stopImmediatePropagation();
      changeType = data.type;
      if (unsent !== null) post(unsent);
      unsent = null;
    },
    true,
  );

  function send() {
    const cookies = [...jar].filter(([, c]) => alive(c)).map(([name, c]) => ({ name, ...c }));
    const text = JSON.stringify({ key: KEY, cookies });
    if (changeType) post(text);
    else unsent = text;
  }

  Object.defineProperty(document, "cookie", {
    configurable: true,
    get() {
      return [...jar]
        .filter(([, c]) => alive(c))
        .map(([name, c]) => (name ? `${name}=${c.value}` : c.value))
        .join("; ");
    },
    set(text) {
      const { name, value, expires } = parse(text);
      if (name.length + value.length > MAX_BYTES || (!name && !value)) return;
      if (expires !== null && expires <= Date.now()) {
        if (!jar.delete(name)) return;
      } else {
        jar.set(name, { value, expires });
      }
      send();
    },
  });
})();
