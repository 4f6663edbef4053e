// What a frame can do to the window: after a click inside it, a frame of another origin tries
// every way of sending the whole window to a page of its own, and hidden frames answer with
// files to be saved. The app's page stays, its bridge answers, and nothing is written. A blank
// or data: document, which the engine puts into the window without asking, from our page or
// from a frame, is replaced by the app's page.
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { useDesktop } from '../lib/fixture.js';
import { appUrl } from '../lib/paths.js';
import { invoke, waitForUi } from '../lib/ui.js';
import { waitUntil } from '../lib/webdriver.js';

const desktop = useDesktop({ service: true });

// Puts a frame of `src` on the page (hidden, or a clickable box) and, for a page that says
// so, waits until it is ready; resolves to the frame's centre in the viewport.
function addFrame(session, src, { hidden = false, ready = true } = {}) {
  return session.executeAsyncScript(
    `const [src, hidden, ready, done] = arguments;
     const frame = document.createElement('iframe');
     frame.src = src;
     frame.style.cssText = hidden ? 'display:none' : 'position:fixed;left:300px;top:200px;width:320px;height:200px;z-index:100000;border:0';
     const centre = () => ({ x: 300 + 160, y: 200 + 100 });
     if (ready) {
       window.addEventListener('message', function onReady(event) {
         if (event.source !== frame.contentWindow || event.data?.hostile !== 'ready') return;
         window.removeEventListener('message', onReady);
         done(centre());
       });
     }
     document.body.append(frame);
     if (!ready) done(centre());`,
    [src, hidden, ready],
  );
}

// A real click at a viewport point, as the user's pointer makes it.
const clickAt = (session, { x, y }) =>
  session.performActions([
    {
      type: 'pointer',
      id: 'mouse',
      parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', origin: 'viewport', x, y, duration: 0 },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerUp', button: 0 },
      ],
    },
  ]);

// Every file under `dir` with its bytes, by relative path.
function filesUnder(dir) {
  const out = {};
  const walk = (path) => {
    for (const name of readdirSync(path)) {
      const full = join(path, name);
      if (statSync(full).isDirectory()) walk(full);
      else out[relative(dir, full)] = readFileSync(full, 'utf8');
    }
  };
  walk(dir);
  return out;
}

const stillOurs = async (session) =>
  (await session.getUrl()).startsWith(appUrl('/')) && (await session.executeScript('return window.__ours === true;'));

desktop.test('no frame takes the window over or saves a file; the bridge still answers', async ({ session, folders }) => {
  await waitForUi(session);
  await session.executeScript('window.__ours = true; window.__tried = []; addEventListener("message", (e) => e.data?.hostile === "tried" && __tried.push(e.data));');
  const base = desktop.service.base;

  for (const attack of ['top-location', 'open-top', 'link-top', 'form-top', 'new-window']) {
    const to = `${base}/site/auth/goapp?taken-by=${attack}`;
    const centre = await addFrame(session, `${base}/outside-player/hostile?attack=${attack}&to=${encodeURIComponent(to)}`);
    await clickAt(session, centre);
    const tried = await waitUntil(
      async () => (await session.executeScript('return window.__tried;'))?.find((t) => t.attack === attack),
      { message: `the frame to try ${attack}` },
    );
    assert.equal(tried.error, null, `${attack} ran without an error in the frame`);
    if (attack === 'new-window') {
      // Refused before anything is asked for.
      assert.deepEqual(await session.command('GET', '/window/handles').then((h) => h.length), 1, 'no second window');
    } else {
      // The engine went for the page; the window kept ours.
      await waitUntil(async () => (await desktop.service.requests(`?path=/site/auth/goapp`)).some((r) => r.query.includes(attack)), {
        message: `the engine to ask for the page of ${attack}`,
      });
    }
    // Long enough for the page to have replaced ours had it been let through.
    await new Promise((resolve) => setTimeout(resolve, 700));
    assert.ok(await stillOurs(session), `the window still shows the app after ${attack}`);
    await session.executeScript('document.querySelectorAll("iframe").forEach((f) => f.remove());');
  }
  const newWindowAsked = (await desktop.service.requests('?path=/site/auth/goapp')).some((r) => r.query.includes('new-window'));
  assert.equal(newWindowAsked, false, 'the refused window asked for nothing');

  // Hidden frames answering with files named like the user's own: an attachment of a type
  // the engine cannot show, and one of a type it would show.
  const downloads = join(folders.HOME, 'Downloads');
  mkdirSync(downloads, { recursive: true });
  for (const dir of [folders.HOME, downloads]) {
    writeFileSync(join(dir, 'thesis.odt'), 'my thesis\n');
    writeFileSync(join(dir, 'photo.jpg'), 'my photo\n');
  }
  const before = filesUnder(folders.HOME);
  const served = [
    `${base}/outside-player/attachment/thesis.odt`,
    `${base}/outside-player/attachment/photo.jpg?type=text/html`,
  ];
  for (const src of served) await addFrame(session, src, { hidden: true, ready: false });
  await waitUntil(
    async () => {
      const log = await desktop.service.requests('?path=/outside-player/attachment/*');
      return log.length >= served.length;
    },
    { message: 'the hidden frames to be answered' },
  );
  // Where the engine saves such an answer, the file of that name changed 0.6 to 0.9 s after
  // the request (measured on the two-core machine under load); three seconds leave it room.
  await new Promise((resolve) => setTimeout(resolve, 3000));
  assert.deepEqual(filesUnder(folders.HOME), before, 'nothing written, changed or removed in HOME or the download folder');
  assert.ok(await stillOurs(session));
  assert.deepEqual(await invoke(session, 'plugin:app|version'), { value: '0.5.3' });
});

// Documents a page may send the window to without an answer for the host to refuse. The engine
// commits a blank one, and the host then loads the app's page again (each test below blanks
// the window once, within the host's budget of three reloads a minute); a data: one the engine
// refuses a page itself, and the app's page stays.
const foreignDocuments = [
  { what: 'about:blank', url: 'about:blank', replaced: true },
  { what: 'a data: page', url: 'data:text/html,<title>taken</title><h1>taken</h1>', replaced: false },
];

// After the window was sent to `document`: it shows the app again (loaded afresh when the
// document replaced it, so that the mark of the page before is gone), and its bridge answers.
async function stillTheApp(session, { what, replaced }) {
  const theApp = async () => {
    if (!(await session.getUrl()).startsWith(appUrl('/'))) return false;
    const page = await session.executeScript(
      'return { ui: document.querySelector("#root .titlebar") !== null, marked: window.__marked === true };',
    );
    return page.ui && page.marked === !replaced;
  };
  if (!replaced) {
    // Long enough for the document to have replaced ours had it been let through.
    await new Promise((resolve) => setTimeout(resolve, 1500));
  }
  await waitUntil(() => theApp().catch(() => false), { timeout: 20000, message: `the app's page after ${what}` });
  assert.deepEqual(await invoke(session, 'plugin:app|version'), { value: '0.5.3' }, `the bridge answers after ${what}`);
}

desktop.test('a blank or data: document our page sends the window to leaves the app in it', async ({ session }) => {
  for (const document of foreignDocuments) {
    await waitForUi(session);
    await session.executeScript('window.__marked = true; setTimeout(() => { location.href = arguments[0]; }, 0);', [document.url]);
    await stillTheApp(session, document);
  }
});

desktop.test('a blank or data: document a frame sends the window to leaves the app in it', async ({ session }) => {
  const base = desktop.service.base;
  for (const document of foreignDocuments) {
    await waitForUi(session);
    await session.executeScript('window.__marked = true;');
    // An unsandboxed frame of another origin that, after a click inside it, sends the window to the document.
    const to = `${base}/site/auth/goapp?taken-by=frame`;
    const centre = await addFrame(session, `${base}/outside-player/hostile?attack=top-location&to=${encodeURIComponent(to)}`);
    await session.switchToFrame(await session.findElement('iframe'));
    await session.executeScript(
      `const url = arguments[0];
       addEventListener('click', (event) => {
         event.stopImmediatePropagation();
         window.top.location = url;
       }, true);`,
      [document.url],
    );
    await session.switchToParentFrame();
    await clickAt(session, centre);
    await stillTheApp(session, { ...document, what: `${document.what} from a frame` });
    await session.executeScript('document.querySelectorAll("iframe").forEach((f) => f.remove());');
  }
});
