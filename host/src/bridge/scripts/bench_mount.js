// Benchmark runs only: closes the window as soon as the UI has mounted into #root, so
// that the process's lifetime measures a cold start.
(() => {
  if (window.top !== window) return;
  const mounted = () => document.getElementById("root")?.childElementCount > 0;
  const finish = () => window.__HOST_BRIDGE__.invoke("plugin:window|close", { label: "main" });
  document.addEventListener("DOMContentLoaded", () => {
    if (mounted()) return finish();
    new MutationObserver((_, observer) => {
      if (!mounted()) return;
      observer.disconnect();
      finish();
    }).observe(document.getElementById("root"), { childList: true });
  });
})();
