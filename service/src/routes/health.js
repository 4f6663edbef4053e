import { sendJson } from '../http.js';

export function register(router) {
  router.get('/health', ({ res }) => sendJson(res, 200, { ok: true }));
}
