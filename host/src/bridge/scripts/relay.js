// Runs in the bridge's own script world, which nothing but this script reaches, and only in
// the top frame of our own pages: the host's message handlers exist in that world alone, so
// no other frame, and no script of the page, can post to them.
//
// The page bridge calls through events of a type only it learns: a random name handed to it
// in a message from this window, which the bridge takes before any page script runs. An
// event crosses between script worlds at once, in this process, where a message port would
// take a round of the engine's own messaging; the host answers straight into the page.
// A call that cannot be handed on is refused at once by cancelling its event. The cookie
// layer, which expects no answers, keeps a message port.
(() => {
  if (window.top !== window) return;
  if (location.protocol !== "velmora:" || location.host !== "localhost") return;
  const handlers = window.webkit?.messageHandlers;
  const [HANDLER, COOKIE_HANDLER] = ["@HANDLER@", "@COOKIE_HANDLER@"];

  const calls = handlers?.[HANDLER];
  if (calls) {
    const bytes = crypto.getRandomValues(new Uint8Array(16));
    const type = "velmora-call-" + Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
    window.addEventListener(type, (event) => {
      // A call whose value cannot cross into this world arrives as null.
      const message = event.detail;
      if (message === null || typeof message !== "object") return event.preventDefault();
      try {
        calls.postMessage(message);
      } catch {
        event.preventDefault();
      }
    });
    window.postMessage({ __hostCalls: HANDLER, type }, "*");
  }

  const cookies = handlers?.[COOKIE_HANDLER];
  if (cookies) {
    const { port1, port2 } = new MessageChannel();
    port1.onmessage = ({ data }) => cookies.postMessage(data);
    window.postMessage({ __hostPort: COOKIE_HANDLER }, "*", [port2]);
  }
})();
