// A small W3C WebDriver client over HTTP, enough to drive the app through
// WebKitWebDriver: sessions, navigation, elements, scripts, actions, screenshots.

export const elementKey = 'element-6066-11e4-a52e-4f735466cecf';

export class WebDriverError extends Error {
  constructor(command, status, error, message) {
    super(`${command}: ${error || `HTTP ${status}`}: ${message}`);
    this.status = status;
    this.error = error;
  }
}

async function call(base, method, path, body, timeoutMs) {
  const command = `${method} ${path}`;
  let res;
  try {
    res = await fetch(`${base}${path}`, {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeoutMs),
    });
  } catch (err) {
    const why = err.name === 'TimeoutError' ? `no answer within ${timeoutMs} ms` : err.cause?.message || err.message;
    throw new WebDriverError(command, 0, 'transport', why);
  }
  const text = await res.text();
  let payload;
  try {
    payload = text ? JSON.parse(text) : {};
  } catch {
    throw new WebDriverError(command, res.status, 'bad answer', text.slice(0, 300));
  }
  // Errors come with a non-2xx status; a script's own result may well be an
  // object with an "error" member.
  const value = payload.value;
  if (!res.ok) throw new WebDriverError(command, res.status, value?.error, value?.message ?? text.slice(0, 300));
  return value;
}

// Polls `probe` until it returns a truthy value and returns that value.
// Errors thrown by the probe count as "not yet"; the last one is reported.
export async function waitUntil(probe, { timeout = 10000, interval = 100, message = 'condition' } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      const value = await probe();
      if (value) return value;
      last = value;
    } catch (err) {
      last = err;
    }
    if (Date.now() >= deadline) {
      const detail = last instanceof Error ? last.message : JSON.stringify(last);
      throw new Error(`timed out after ${timeout} ms waiting for ${message} (last: ${detail})`);
    }
    await new Promise((r) => setTimeout(r, interval));
  }
}

export class Element {
  constructor(session, id) {
    this.session = session;
    this.id = id;
  }

  toJSON() {
    return { [elementKey]: this.id };
  }

  #path(suffix) {
    return `/element/${this.id}${suffix}`;
  }

  click() { return this.session.command('POST', this.#path('/click'), {}); }
  sendKeys(text) { return this.session.command('POST', this.#path('/value'), { text }); }
  clear() { return this.session.command('POST', this.#path('/clear'), {}); }
  getText() { return this.session.command('GET', this.#path('/text')); }
  getAttribute(name) { return this.session.command('GET', this.#path(`/attribute/${encodeURIComponent(name)}`)); }
  getProperty(name) { return this.session.command('GET', this.#path(`/property/${encodeURIComponent(name)}`)); }
  getRect() { return this.session.command('GET', this.#path('/rect')); }
  isDisplayed() { return this.session.command('GET', this.#path('/displayed')); }

  // PNG bytes of this element's box.
  async screenshot() {
    return Buffer.from(await this.session.command('GET', this.#path('/screenshot')), 'base64');
  }

  async findElement(css) {
    return this.session.wrap(await this.session.command('POST', this.#path('/element'), { using: 'css selector', value: css }));
  }

  async findElements(css) {
    return this.session.wrap(await this.session.command('POST', this.#path('/elements'), { using: 'css selector', value: css }));
  }
}

export class Session {
  constructor(base, id, capabilities, commandTimeout) {
    this.base = base;
    this.id = id;
    this.capabilities = capabilities;
    this.commandTimeout = commandTimeout;
  }

  command(method, path, body, timeoutMs = this.commandTimeout) {
    return call(this.base, method, `/session/${this.id}${path}`, body, timeoutMs);
  }

  // Turns element references inside a result into Element objects.
  wrap(value) {
    if (Array.isArray(value)) return value.map((v) => this.wrap(v));
    if (value && typeof value === 'object') {
      if (typeof value[elementKey] === 'string') return new Element(this, value[elementKey]);
      return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, this.wrap(v)]));
    }
    return value;
  }

  navigateTo(url) { return this.command('POST', '/url', { url }); }
  getUrl() { return this.command('GET', '/url'); }
  getTitle() { return this.command('GET', '/title'); }
  setTimeouts(timeouts) { return this.command('POST', '/timeouts', timeouts); }

  async findElement(css) {
    return this.wrap(await this.command('POST', '/element', { using: 'css selector', value: css }));
  }

  async findElements(css) {
    return this.wrap(await this.command('POST', '/elements', { using: 'css selector', value: css }));
  }

  // Waits until at least one element matches and returns the first.
  waitForElement(css, { timeout = 10000 } = {}) {
    return waitUntil(async () => (await this.findElements(css))[0], { timeout, message: `element "${css}"` });
  }

  async executeScript(script, args = []) {
    return this.wrap(await this.command('POST', '/execute/sync', { script, args }));
  }

  // The script receives a completion callback as its last argument.
  async executeAsyncScript(script, args = []) {
    return this.wrap(await this.command('POST', '/execute/async', { script, args }));
  }

  // Scripts and element look-ups then run in that frame's document, until the switch back.
  switchToFrame(frameElement) { return this.command('POST', '/frame', { id: frameElement }); }
  switchToParentFrame() { return this.command('POST', '/frame/parent', {}); }

  performActions(actions) { return this.command('POST', '/actions', { actions }); }
  releaseActions() { return this.command('DELETE', '/actions'); }

  // PNG bytes of the current page.
  async screenshot() {
    return Buffer.from(await this.command('GET', '/screenshot'), 'base64');
  }
}

export async function driverStatus(base, timeoutMs = 2000) {
  return call(base, 'GET', '/status', undefined, timeoutMs);
}

export async function newSession(base, capabilities, { timeout = 60000, commandTimeout = 45000 } = {}) {
  const value = await call(base, 'POST', '/session', { capabilities }, timeout);
  return new Session(base, value.sessionId, value.capabilities, commandTimeout);
}

export async function deleteSession(session, timeoutMs = 15000) {
  return call(session.base, 'DELETE', `/session/${session.id}`, undefined, timeoutMs);
}
