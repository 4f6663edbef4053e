/** True only when the host runs under the end-to-end test harness. */
export const isAutomation = () => window.__HOST_AUTOMATION__ === true;
