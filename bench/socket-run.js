// The page side of the WebSocket measurement, shared by the app's figure (the host's socket,
// "bridge") and its floor (bench/bare_echo socket: the engine's own WebSocket, "page").
// Against a server that answers "burst N SIZE" with N numbered messages of SIZE bytes and
// echoes anything else: a warm-up burst of a tenth, then the timed burst from the request to
// the last message, each checked for its number and length; then 500 sequential echoes, the
// mean round trip; for the host's socket, the mean of 500 bridge round trips beside it.
// eslint-disable-next-line no-unused-vars
async function timeSocket(kind, url, count, size) {
  let deliver = () => {};
  let send, close;
  if (kind === "bridge") {
    const bridge = window.__HOST_BRIDGE__;
    let next = 0;
    const early = new Map();
    const channel = bridge.transformCallback((envelope) => {
      early.set(envelope.id, envelope.message);
      while (early.has(next)) {
        const m = early.get(next);
        early.delete(next);
        next++;
        if (m.type === "Text") deliver(m.data);
      }
    });
    const id = await bridge.invoke("plugin:websocket|connect", { url, onMessage: "__CHANNEL__:" + channel, config: {} });
    send = (text) => bridge.invoke("plugin:websocket|send", { id, message: { type: "Text", data: text } });
    close = () => bridge.invoke("plugin:websocket|send", { id, message: { type: "Close", data: { code: 1000, reason: "" } } });
  } else {
    const socket = new WebSocket(url);
    await new Promise((ok, fail) => {
      socket.onopen = ok;
      socket.onerror = () => fail(new Error("the socket did not open"));
    });
    socket.onmessage = (event) => deliver(event.data);
    send = async (text) => socket.send(text);
    close = async () => socket.close();
  }
  const burst = (n) =>
    new Promise((ok, fail) => {
      let expected = 0;
      const started = performance.now();
      deliver = (text) => {
        if (!text.startsWith(expected + ":") || text.length !== Math.max(size, String(expected).length + 1)) {
          fail(new Error("message " + expected + " arrived as " + text.slice(0, 20) + "… of " + text.length));
        }
        if (++expected === n) ok(performance.now() - started);
      };
      send("burst " + n + " " + size).catch(fail);
    });
  await burst(Math.max(1, Math.floor(count / 10)));
  const burstMs = await burst(count);
  const echoes = 500;
  const started = performance.now();
  for (let i = 0; i < echoes; i++) {
    await new Promise((ok, fail) => {
      deliver = (text) => (text === "echo " + i ? ok() : fail(new Error("echo " + i + " came back as " + text)));
      send("echo " + i).catch(fail);
    });
  }
  const echo = (performance.now() - started) / echoes;
  await close();
  // What a bridged echo cannot go below: a bridge round trip on top of the socket's own echo.
  let roundTrip = null;
  if (kind === "bridge") {
    const begun = performance.now();
    for (let i = 0; i < echoes; i++) await window.__HOST_BRIDGE__.invoke("plugin:app|version");
    roundTrip = (performance.now() - begun) / echoes;
  }
  return { burst: burstMs, echo, roundTrip };
}
