// Test control under /__test/: fault switches, reset and the request log.
// These requests are never logged and never affected by switches.
import { sendJson, parseJsonBody, HttpError } from '../http.js';
import { switchKinds } from '../switches.js';

function filterLog(entries, query) {
  const method = query.get('method');
  const path = query.get('path');
  return entries.filter((e) => {
    if (method && e.method !== method.toUpperCase()) return false;
    if (!path) return true;
    return path.endsWith('*') ? e.path.startsWith(path.slice(0, -1)) : e.path === path;
  });
}

export function register(router, { state }) {
  router.post('/__test/switch', ({ res, body }) => {
    const request = parseJsonBody(body);
    if (request === null || typeof request !== 'object' || Array.isArray(request)) {
      throw new HttpError(400, 'expected a JSON object {name, value}');
    }
    if (!('value' in request)) throw new HttpError(400, 'missing "value" (null turns a switch off)');
    state.setSwitch(request.name, request.value);
    sendJson(res, 200, { switches: state.switchesList() });
  });

  router.get('/__test/switches', ({ res }) =>
    sendJson(res, 200, { switches: state.switchesList(), kinds: switchKinds() }),
  );

  router.post('/__test/reset', ({ res }) => {
    state.reset();
    sendJson(res, 200, { ok: true });
  });

  router.get('/__test/log', ({ res, url }) =>
    sendJson(res, 200, { requests: filterLog(state.requests(), url.searchParams) }),
  );
}
