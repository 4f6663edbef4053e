// Clicks on links that leave the app open in the default browser instead of the window:
// a primary click without Meta or Alt on a link with target "_blank" (or with Ctrl or Shift
// held) to another origin with a web, mail or phone scheme.
(() => {
  if (window.top !== window) return;
  const schemes = new Set(["http:", "https:", "mailto:", "tel:"]);
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find((node) => node instanceof Element && node.tagName === "A");
    if (!link || !link.href) return;
    if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(link.href, location.href);
    } catch {
      return;
    }
    if (url.origin === location.origin || !schemes.has(url.protocol)) return;
    event.preventDefault();
    window.__HOST_BRIDGE__?.invoke("plugin:opener|open_url", { url: url.href }).catch((error) => {
      console.error("Could not open the link", url.href, error);
    });
  });
})();
