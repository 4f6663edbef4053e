// A minimal router: exact segments, ":name" parameters and a trailing "*"
// that matches the rest of the path (handed over as params.rest).
import { HttpError } from './http.js';

function decode(segment) {
  try {
    return decodeURIComponent(segment);
  } catch {
    throw new HttpError(400, `malformed percent escape in path segment "${segment}"`);
  }
}

function compile(pattern) {
  const segments = pattern.split('/').filter(Boolean);
  return (path) => {
    const parts = path.split('/').filter(Boolean);
    const params = {};
    for (let i = 0; i < segments.length; i += 1) {
      const seg = segments[i];
      if (seg === '*' && i === segments.length - 1) {
        params.rest = parts.slice(i).map(decode).join('/');
        return params;
      }
      if (i >= parts.length) return null;
      if (seg.startsWith(':')) params[seg.slice(1)] = decode(parts[i]);
      else if (seg !== parts[i]) return null;
    }
    return parts.length === segments.length ? params : null;
  };
}

export class Router {
  #routes = [];

  add(method, pattern, handler) {
    this.#routes.push({ method: method.toUpperCase(), pattern, match: compile(pattern), handler });
    return this;
  }

  get(pattern, handler) { return this.add('GET', pattern, handler); }
  post(pattern, handler) { return this.add('POST', pattern, handler); }
  put(pattern, handler) { return this.add('PUT', pattern, handler); }
  patch(pattern, handler) { return this.add('PATCH', pattern, handler); }
  delete(pattern, handler) { return this.add('DELETE', pattern, handler); }

  // { handler, params } on a match, { allowed: [...] } when only the method
  // differs, null when no route has this path.
  resolve(method, path) {
    const allowed = [];
    for (const route of this.#routes) {
      const params = route.match(path);
      if (!params) continue;
      if (route.method === method || (method === 'HEAD' && route.method === 'GET')) {
        return { handler: route.handler, params };
      }
      allowed.push(route.method);
    }
    return allowed.length ? { allowed } : null;
  }
}
