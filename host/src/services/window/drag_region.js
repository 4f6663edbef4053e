// Presses on an element that itself carries data-drag-region move the window; the
// second press of a double press toggles maximise. Ancestors' attributes do not count.
(() => {
  if (window.top !== window) return;
  document.addEventListener(
    "mousedown",
    (event) => {
      const target = event.target;
      if (event.button !== 0 || !(target instanceof Element) || !target.hasAttribute("data-drag-region")) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      const command = event.detail === 2 ? "internal_toggle_maximize" : "start_dragging";
      window.__HOST_BRIDGE__?.invoke("plugin:window|" + command);
    },
    true,
  );
})();
