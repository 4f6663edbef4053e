// The website's browser sign-in hand-back, at WEBSITE_URL + "auth/goapp".
// GET shows a sign-in form; POST (form fields username, password) signs a demo
// user in and shows the link velm://auth?access=…&refresh=… that hands the
// tokens to the app. Wrong credentials show the form again with 401.
import { HttpError } from '../http.js';
import { issueTokens } from '../auth/tokens.js';
import { checkPassword } from '../users/demoUsers.js';

export const defaultWebsitePath = '/site/';

const escapeHtml = (text) =>
  String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);

export function websitePath(deployment) {
  if (typeof deployment.WEBSITE_URL !== 'string') return defaultWebsitePath;
  return new URL(deployment.WEBSITE_URL).pathname;
}

/** The link that hands a signed-in user's tokens to the app. */
export function appSignInLink({ accessToken, refreshToken }) {
  const query = new URLSearchParams({ access: accessToken, refresh: refreshToken });
  return `velm://auth?${query}`;
}

function page(title, content) {
  return `<!doctype html>
<html lang="ru">
<head><meta charset="utf-8"><title>${escapeHtml(title)}</title></head>
<body>
<h1>${escapeHtml(title)}</h1>
${content}
</body>
</html>
`;
}

function signInForm(action, { username = '', failed = false } = {}) {
  return page(
    'Вход в Velmora',
    `${failed ? '<p id="sign-in-error">Неверное имя пользователя или пароль</p>\n' : ''}<form id="sign-in" method="post" action="${escapeHtml(action)}">
<label>Имя пользователя <input name="username" value="${escapeHtml(username)}" autocomplete="username"></label>
<label>Пароль <input name="password" type="password" autocomplete="current-password"></label>
<button type="submit">Войти</button>
</form>`,
  );
}

function handBackPage(user, link) {
  return page(
    'Вход выполнен',
    `<p>Вы вошли как <b>${escapeHtml(user.username)}</b>. Вернитесь в приложение:</p>
<p><a id="open-app" href="${escapeHtml(link)}">Открыть приложение</a></p>`,
  );
}

function sendHtml(res, status, html) {
  res.writeHead(status, {
    'content-type': 'text/html; charset=utf-8',
    'content-length': Buffer.byteLength(html),
    // The hand-back page carries tokens: never keep it.
    'cache-control': 'no-store',
  });
  res.end(html);
}

function formFields(req, body) {
  const type = req.headers['content-type'] ?? '';
  if (!/^application\/x-www-form-urlencoded/i.test(type)) {
    throw new HttpError(415, 'expected a form (application/x-www-form-urlencoded)');
  }
  return new URLSearchParams(body.toString('utf8'));
}

export function register(router, { deployment }) {
  const path = `${websitePath(deployment)}auth/goapp`;

  router.get(path, ({ res }) => sendHtml(res, 200, signInForm(path)));

  router.post(path, ({ req, res, body }) => {
    const fields = formFields(req, body);
    const username = fields.get('username') ?? '';
    const user = checkPassword(username, fields.get('password') ?? '');
    if (!user) return sendHtml(res, 401, signInForm(path, { username, failed: true }));
    return sendHtml(res, 200, handBackPage(user, appSignInLink(issueTokens(user))));
  });
}
