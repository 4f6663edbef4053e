// Only present when the program runs under end-to-end automation.
window.__HOST_AUTOMATION__ = true;
