// Accessibility checks of the page as it is: axe-core, and a walk with the Tab key. axe-core
// is injected through WebDriver's execute script, which the page's Content-Security-Policy does
// not govern (a script element carrying it would be refused).
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

async function injectAxe(session) {
  const present = await session.executeScript('return Boolean(window.axe);');
  if (!present) await session.executeScript(`${axeSource}\nreturn true;`);
}

/**
 * axe-core's violations on the page: [{ rule, impact, help, targets: [css], html: [first 120 characters] }].
 * Besides axe's default rules it runs label-in-name (experimental in axe, off by default): a
 * control named other than by the words it shows cannot be called by those words through
 * speech input.
 */
export async function axeViolations(session) {
  await injectAxe(session);
  const answer = await session.executeAsyncScript(`
    const done = arguments[0];
    axe.run(document, { resultTypes: ['violations'], rules: { 'label-content-name-mismatch': { enabled: true } } }).then(
      (result) => done({ violations: result.violations.map((v) => ({
        rule: v.id, impact: v.impact, help: v.help,
        targets: v.nodes.map((n) => n.target.join(' ')),
        html: v.nodes.map((n) => n.html.slice(0, 120)),
        summaries: v.nodes.map((n) => n.failureSummary),
      })) }),
      (error) => done({ error: String(error) }));`);
  if (answer.error) throw new Error(`axe-core failed: ${answer.error}`);
  return answer.violations;
}

/**
 * What a person with only a keyboard meets on the page. Marks every control a mouse can use
 * (an element drawn with the pointer cursor, shown and taking the pointer) and the keyboard
 * control that stands for it (itself, an ancestor or a descendant that takes focus), then
 * presses Tab `presses` times and Shift+Tab as often, recording each element focused with its
 * ring and accessible name. Answers { mouseOnly, controls: [{ id, html }], icons, forward, backward }.
 */
export async function keyboardWalk(session, { presses } = {}) {
  const controls = await session.executeScript(`
    const focusable = 'button, a[href], input, select, textarea, [tabindex]:not([tabindex="-1"])';
    const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
    window.__kbNext ??= 0;
    const mark = (e) => (e.dataset.kb ??= String(window.__kbNext++));
    const mouse = [...document.querySelectorAll('body *')].filter((e) => {
      const style = getComputedStyle(e);
      return style.cursor === 'pointer' && style.pointerEvents !== 'none' && shown(e) &&
        !(e.parentElement && getComputedStyle(e.parentElement).cursor === 'pointer');
    });
    const keyboard = [...document.querySelectorAll(focusable)].filter((e) => !e.disabled && shown(e));
    keyboard.forEach(mark);
    const mouseOnly = [];
    for (const e of mouse) {
      const stands = e.matches(focusable) ? e : e.closest(focusable) ?? e.querySelector(focusable);
      if (!stands || stands.disabled) mouseOnly.push(e.outerHTML.slice(0, 120));
    }
    window.__walk = [];
    if (!window.__walkListener) {
      // The accessible name as assistive technology reads it, for the kinds of control the
      // app has: aria-labelledby, aria-label, then a field's label or placeholder, then the
      // text that is not hidden from assistive technology (pictures by their text).
      const textOf = (n) => {
        if (n.nodeType === Node.TEXT_NODE) return n.textContent;
        if (n.nodeType !== Node.ELEMENT_NODE || n.hidden || n.getAttribute('aria-hidden') === 'true') return '';
        if (n.tagName === 'IMG') return n.getAttribute('aria-label') ?? n.alt ?? '';
        return n.getAttribute('aria-label') ?? [...n.childNodes].map(textOf).join(' ');
      };
      const labelledBy = (e) =>
        (e.getAttribute('aria-labelledby') ?? '').split(/\\s+/).map((id) => document.getElementById(id))
          .filter(Boolean).map((l) => (l === e ? textOf(e) : l.textContent)).join(' ');
      const nameOf = (e) =>
        labelledBy(e) ||
        e.getAttribute('aria-label') ||
        (e.labels?.length ? [...e.labels].map((l) => l.textContent).join(' ') : '') ||
        (e.matches('input, textarea') ? e.getAttribute('placeholder') ?? '' : textOf(e));
      window.__walkListener = (event) => {
        const e = event.target;
        try {
          // Buttons change their look with a transition: the ring is judged as it ends.
          for (const animation of e.getAnimations?.() ?? []) animation.finish();
          const style = getComputedStyle(e);
          const layer = e.nextElementSibling;
          const ring = (style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 && style.opacity !== '0') ||
            (style.opacity === '0' && layer !== null && getComputedStyle(layer).outlineStyle !== 'none');
          window.__walk.push({ id: e.dataset?.kb ?? null, ring, name: nameOf(e).replace(/\\s+/g, ' ').trim(), html: e.outerHTML.slice(0, 100) });
        } catch (error) {
          window.__walk.push({ id: null, ring: false, name: '', html: 'walk failed on ' + (e.outerHTML ?? e) + ': ' + error });
        }
      };
      document.addEventListener('focusin', window.__walkListener);
    }
    document.activeElement?.blur();
    return {
      mouseOnly,
      controls: keyboard.map((e) => ({ id: e.dataset.kb, html: e.outerHTML.slice(0, 100) })),
      icons: [...document.querySelectorAll('.material-symbols-rounded')].map((i) => i.textContent.trim()),
    };`);
  const count = presses ?? controls.controls.length + 3;
  const tab = (shift) => {
    const keys = [];
    if (shift) keys.push({ type: 'keyDown', value: '\uE008' });
    for (let i = 0; i < count; i += 1) keys.push({ type: 'keyDown', value: '\uE004' }, { type: 'keyUp', value: '\uE004' });
    if (shift) keys.push({ type: 'keyUp', value: '\uE008' });
    return session.performActions([{ type: 'key', id: 'keyboard', actions: keys }]);
  };
  await tab(false);
  const forward = await session.executeScript('const w = window.__walk; window.__walk = []; return w;');
  await tab(true);
  const backward = await session.executeScript('const w = window.__walk; window.__walk = []; return w;');
  return { ...controls, forward, backward };
}
