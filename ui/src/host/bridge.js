// The one place that reads the page bridge the host defines before our scripts run.
export function getBridge() {
  const bridge = window.__HOST_BRIDGE__;
  if (!bridge || typeof bridge.invoke !== 'function') {
    throw new Error('Host bridge window.__HOST_BRIDGE__ is not available');
  }
  return bridge;
}
