// Runs in the bridge's own script world, which nothing but this script reaches, and only in
// the top frame of our own pages: the host's message handlers exist in that world alone, so
// no other frame, and no script of the page, can post to them. Each handler gets a message
// port, handed to the page bridge and the cookie layer of the same window; what they post
// on it goes to the host as it is. The host answers a call straight into the page (as it
// delivers channel messages), so nothing waits here for an answer; only a message that
// cannot be handed on comes back, with the call's error callback and the reason.
(() => {
  if (window.top !== window) return;
  if (location.protocol !== "velmora:" || location.host !== "localhost") return;
  const handlers = window.webkit?.messageHandlers;
  for (const name of ["@HANDLER@", "@COOKIE_HANDLER@"]) {
    const handler = handlers?.[name];
    if (!handler) continue;
    const { port1, port2 } = new MessageChannel();
    port1.onmessage = ({ data }) => {
      try {
        handler.postMessage(data);
      } catch (failure) {
        port1.postMessage({ error: data?.error, failure: String(failure?.message ?? failure) });
      }
    };
    window.postMessage({ __hostPort: name }, "*", [port2]);
  }
})();
