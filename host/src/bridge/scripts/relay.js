// Runs in the bridge's own script world, which nothing but this script reaches, and only in
// the top frame of our own pages: the host's message handlers exist in that world alone, so
// no other frame, and no script of the page, can post to them.
//
// The page bridge and the cookie layer reach their handler through events of a type only
// they learn: a random name for each, handed over in a message from this window, which they
// take before any page script runs. An event crosses between script worlds at once, in this
// process and in the order it was sent, where a message port would take a round of the
// engine's own messaging; the host answers calls straight into the page. A message that
// cannot be handed on is refused at once by cancelling its event.
(() => {
  if (window.top !== window) return;
  if (location.protocol !== "velmora:" || location.host !== "localhost") return;
  const handlers = window.webkit?.messageHandlers;
  for (const name of ["@HANDLER@", "@COOKIE_HANDLER@"]) {
    const handler = handlers?.[name];
    if (!handler) continue;
    const bytes = crypto.getRandomValues(new Uint8Array(16));
    const type = "velmora-" + Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
    window.addEventListener(type, (event) => {
      // A value that cannot cross into this world arrives as null.
      const message = event.detail;
      if (message === null) return event.preventDefault();
      try {
        handler.postMessage(message);
      } catch {
        event.preventDefault();
      }
    });
    window.postMessage({ __hostEvents: name, type }, "*");
  }
})();
