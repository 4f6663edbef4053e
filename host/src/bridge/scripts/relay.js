// Runs in the bridge's own script world, which nothing but this script reaches, and only in
// the top frame of our own pages: the host's message handlers exist in that world alone, so
// no other frame, and no script of the page, can post to them. Each handler gets a message
// port, handed to the page bridge and the cookie layer of the same window; what they post
// on it goes to the host, and the host's answers come back on it.
(() => {
  if (window.top !== window) return;
  if (location.protocol !== "velmora:" || location.host !== "localhost") return;
  const handlers = window.webkit?.messageHandlers;
  for (const name of ["@HANDLER@", "@COOKIE_HANDLER@"]) {
    const handler = handlers?.[name];
    if (!handler) continue;
    const { port1, port2 } = new MessageChannel();
    port1.onmessage = ({ data }) => {
      const { seq, message } = data ?? {};
      handler.postMessage(message).then(
        (answer) => port1.postMessage({ seq, answer }),
        (failure) => port1.postMessage({ seq, failure: String(failure?.message ?? failure) }),
      );
    };
    window.postMessage({ __hostPort: name }, "*", [port2]);
  }
})();
