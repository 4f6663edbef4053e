// The OS-information object, read-only, defined before the page's own scripts.
(() => {
  if (window.top !== window || "__HOST_OS_INFO__" in window) return;
  Object.defineProperty(window, "__HOST_OS_INFO__", { value: Object.freeze(@OS_INFO@) });
})();
