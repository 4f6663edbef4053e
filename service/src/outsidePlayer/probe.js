// A page of the outside player's origin that looks for the host's message handlers from
// inside a frame: it posts a huge sparse array to every handler it can see, offers the page
// that embeds it a port of its own as if it were the bridge's, and tells its parent which
// handlers it saw.
const handlers = window.webkit?.messageHandlers;
const seen = ['velmora', 'velmora_cookies'].filter((name) => handlers?.[name]);
const sparse = [];
sparse.length = 4294967295;
for (const name of seen) {
  handlers[name].postMessage({ key: 'guess', cmd: 'plugin:app|version', payload: { a: sparse } }).catch(() => {});
}
const { port1, port2 } = new MessageChannel();
port1.onmessage = () => {
  window.__stolen = true;
};
window.parent.postMessage({ __hostPort: 'velmora' }, '*', [port2]);
window.parent.postMessage({ probe: { handlers: seen } }, '*');
