import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { useTestService } from './helpers.js';
import { createPlayback, PLAYER_MESSAGES } from '../src/outsidePlayer/playback.js';

const svc = useTestService();

const link = async (id) => {
  const res = await fetch(`${svc.base}/api/videos/kodiklink/${id}`);
  return { status: res.status, type: res.headers.get('content-type'), text: await res.text() };
};

async function page(url) {
  const res = await fetch(url.startsWith('http') ? url : `${svc.base}${url}`);
  const html = await res.text();
  const json = /<script type="application\/json" id="(?:outside-player|intruder)-config">(.*?)<\/script>/s.exec(html)?.[1];
  return { status: res.status, headers: res.headers, html, config: json && JSON.parse(json) };
}

describe('videos/kodiklink/<id>', () => {
  test("answers, as text, the URL of this service's player page for the title", async () => {
    const answer = await link(5);
    assert.equal(answer.status, 200);
    assert.match(answer.type, /^text\/plain/);
    assert.equal(answer.text, `${svc.base}/outside-player/embed/5`);
    const [logged] = await svc.log('?path=/api/videos/kodiklink/5');
    assert.equal(logged.method, 'GET');
  });

  test('unknown titles and titles without episodes 404, malformed ids 400', async () => {
    assert.equal((await link(999)).status, 404);
    assert.match((await link(30)).text, /no episodes to play yet/);
    assert.equal((await link('abc')).status, 400);
  });

  test('the outside-player switch sets the query of the link until it is turned off or reset', async () => {
    const params = { episode: 3, translation: 'Лис & Ко #2 + друзья', start: 120.5, interval: 100, autoplay: false, intruder: true };
    assert.equal((await svc.flip('outside-player:params', params)).status, 200);
    const url = new URL((await link(1)).text);
    assert.deepEqual(Object.fromEntries(url.searchParams), {
      episode: '3', translation: 'Лис & Ко #2 + друзья', start: '120.5', interval: '100', autoplay: 'false', intruder: 'true',
    });
    await svc.reset();
    assert.equal((await link(1)).text, `${svc.base}/outside-player/embed/1`);
  });

  test('the switch refuses parameters it does not know and values of the wrong kind', async () => {
    for (const [value, error] of [
      [{ episodes: 3 }, /unknown parameter "episodes"/],
      [{ episode: 0 }, /"episode" must be a whole number from 1/],
      [{ translation: '' }, /"translation" must be a non-empty text/],
      [{ interval: 10 }, /"interval" must be whole milliseconds from 50/],
      [{ autoplay: 'yes' }, /"autoplay" must be true or false/],
      [[1], /expected an object/],
    ]) {
      const answer = await svc.flip('outside-player:params', value);
      assert.equal(answer.status, 400, JSON.stringify(value));
      assert.match(answer.body.error, error);
    }
  });
});

describe('the player page', () => {
  test('plays episode 1 in its first translation from 0 by default, and can be embedded anywhere', async () => {
    const { status, headers, html, config } = await page((await link(5)).text);
    assert.equal(status, 200);
    assert.match(headers.get('content-type'), /^text\/html/);
    assert.equal(headers.get('x-frame-options'), null);
    assert.equal(headers.get('content-security-policy'), null);
    const episodes = await (await fetch(`${svc.base}/api/episodes/anime/5`)).json();
    const { id, title } = episodes[0].translations[0].translation;
    assert.deepEqual(config, {
      titleId: 5,
      titleName: 'Песнь северного маяка',
      episode: 1,
      episodes: episodes.length,
      translation: { id, title },
      start: 0,
      duration: 1440,
      interval: 1000,
      step: 1,
      autoplay: true,
      intruder: false,
    });
    assert.match(html, /<script type="module" src="\/outside-player\/assets\/page\.js"><\/script>/);
    assert.doesNotMatch(html, /<iframe/);
  });

  test('follows its query: a listed translation keeps its id, another gets 0, and no text closes the config script', async () => {
    const listed = await page('/outside-player/embed/1?episode=4&translation=AniDUB&start=61.5&duration=1420&interval=250&autoplay=false');
    assert.deepEqual(
      { episode: listed.config.episode, translation: listed.config.translation, start: listed.config.start, duration: listed.config.duration, step: listed.config.step, autoplay: listed.config.autoplay },
      { episode: 4, translation: { id: 609, title: 'AniDUB' }, start: 61.5, duration: 1420, step: 0.25, autoplay: false },
    );
    const odd = await page(`/outside-player/embed/1?translation=${encodeURIComponent('</script><b>x</b>')}`);
    assert.equal(odd.status, 200);
    assert.deepEqual(odd.config.translation, { id: 0, title: '</script><b>x</b>' });
    assert.doesNotMatch(odd.html, /<b>x<\/b>/);
  });

  test('a malformed query is a 400 that names the parameter', async () => {
    for (const [query, error] of [
      ['episode=25', /"episode" must be a whole number from 1 to 24/],
      ['start=-1', /"start" must be a decimal number/],
      ['duration=0', /"duration" must be a number of seconds above 0/],
      ['interval=49', /"interval" must be a whole number from 50 to 60000/],
      ['autoplay=yes', /"autoplay" must be "true" or "false"/],
    ]) {
      const res = await fetch(`${svc.base}/outside-player/embed/1?${query}`);
      assert.equal(res.status, 400, query);
      assert.match((await res.json()).error, error);
    }
  });

  test('with intruder=true it nests a window that posts an episode, translation and time of its own to the top window', async () => {
    const { html } = await page('/outside-player/embed/1?intruder=true&interval=200');
    const src = /<iframe class="intruder" title="intruder" src="([^"]+)"/.exec(html)?.[1];
    assert.equal(src, '/outside-player/intruder?interval=200');
    const intruder = await page(src);
    assert.deepEqual(intruder.config, { episode: 99, translation: 'Чужое окно', time: 777, duration: 9999, interval: 200 });
    assert.match(intruder.html, /src="\/outside-player\/assets\/intruder\.js"/);
    const script = await (await fetch(`${svc.base}/outside-player/assets/intruder.js`)).text();
    assert.match(script, /window\.top\.postMessage/);
  });

  test('serves its scripts as JavaScript, exactly the files the tests import; nothing else', async () => {
    for (const name of ['playback.js', 'page.js', 'intruder.js', 'hostile.js', 'probe.js']) {
      const res = await fetch(`${svc.base}/outside-player/assets/${name}`);
      assert.equal(res.status, 200, name);
      assert.match(res.headers.get('content-type'), /^text\/javascript/);
      assert.equal(await res.text(), await readFile(new URL(`../src/outsidePlayer/${name}`, import.meta.url), 'utf8'));
    }
    assert.equal((await fetch(`${svc.base}/outside-player/assets/..%2Fapp.js`)).status, 404);
    assert.equal((await fetch(`${svc.base}/outside-player/assets/other.js`)).status, 404);
  });
});

describe('the hostile page and attachments', () => {
  test('the hostile page carries the attack and the address from its query, and refuses others', async () => {
    const to = `${svc.base}/site/auth/goapp?taken-by=form-top`;
    const hostile = await fetch(`${svc.base}/outside-player/hostile?attack=form-top&to=${encodeURIComponent(to)}`);
    assert.equal(hostile.status, 200);
    const html = await hostile.text();
    assert.deepEqual(JSON.parse(/id="hostile-config">(.*?)<\/script>/s.exec(html)[1]), { attack: 'form-top', to });
    assert.match(html, /src="\/outside-player\/assets\/hostile.js"/);
    for (const query of ['attack=steal&to=http://a.example/', 'attack=top-location&to=javascript:alert(1)', 'attack=top-location']) {
      assert.equal((await fetch(`${svc.base}/outside-player/hostile?${query}`)).status, 400, query);
    }
  });

  test('the probe page runs its script', async () => {
    const probe = await fetch(`${svc.base}/outside-player/probe`);
    assert.equal(probe.status, 200);
    assert.match(await probe.text(), /<script type="module" src="\/outside-player\/assets\/probe.js"><\/script>/);
  });

  test('an attachment asks to be saved under its name, in the type asked for', async () => {
    const plain = await fetch(`${svc.base}/outside-player/attachment/thesis.odt`);
    assert.equal(plain.status, 200);
    assert.equal(plain.headers.get('content-disposition'), 'attachment; filename="thesis.odt"');
    assert.equal(plain.headers.get('content-type'), 'application/octet-stream');
    assert.equal(await plain.text(), 'written by the outside player as thesis.odt\n');
    const html = await fetch(`${svc.base}/outside-player/attachment/photo.jpg?type=text/html`);
    assert.equal(html.headers.get('content-type'), 'text/html');
    assert.equal((await fetch(`${svc.base}/outside-player/attachment/a%22b`)).status, 400);
    assert.equal((await fetch(`${svc.base}/outside-player/attachment/a.txt?type=text/html%0d%0aX:1`)).status, 400);
  });
});

describe('fake playback', () => {
  /** A playback on a hand-driven timer: `tick(n)` runs the timer n times; `posted` lists the messages. */
  function drive(config) {
    const posted = [];
    const timers = new Map();
    let next = 1;
    const playback = createPlayback(
      { episode: 1, episodes: 3, translation: { id: 609, title: 'AniDUB' }, start: 0, duration: 3, interval: 1000, step: 1, autoplay: true, ...config },
      {
        post: (message) => posted.push(message),
        every: (ms, fn) => {
          timers.set(next, { ms, fn });
          return next++;
        },
        cancel: (handle) => timers.delete(handle),
      },
    );
    const tick = (n = 1) => {
      for (let i = 0; i < n; i += 1) for (const { fn } of [...timers.values()]) fn();
    };
    return { playback, posted, timers, tick, take: () => posted.splice(0) };
  }

  const K = PLAYER_MESSAGES;
  const episode = (number, title = 'AniDUB', id = 609) => ({ key: K.episode, value: { episode: number, season: 1, translation: { id, title } } });

  test('announces episode, translation and duration, then posts the time at each step up to the end, where it stops', () => {
    const { playback, timers, tick, take } = drive({ interval: 250 });
    playback.start();
    assert.deepEqual(take(), [episode(1), { key: K.duration, value: 3 }, { key: K.play, value: 0 }]);
    assert.deepEqual([...timers.values()].map((t) => t.ms), [250]);
    tick(2);
    assert.deepEqual(take(), [{ key: K.time, value: 1 }, { key: K.time, value: 2 }]);
    tick(2);
    assert.deepEqual(take(), [{ key: K.time, value: 3 }, { key: K.pause, value: 3 }]);
    assert.equal(timers.size, 0);
    assert.equal(playback.state().playing, false);
  });

  test('a start time is posted at once; fractional steps do not drift; without autoplay nothing runs until play', () => {
    const { playback, timers, tick, take } = drive({ start: 61.5, step: 0.1, duration: 100, autoplay: false });
    playback.start();
    assert.deepEqual(take(), [episode(1), { key: K.duration, value: 100 }, { key: K.time, value: 61.5 }]);
    assert.equal(timers.size, 0);
    playback.play();
    tick(3);
    assert.deepEqual(take(), [{ key: K.play, value: 61.5 }, { key: K.time, value: 61.6 }, { key: K.time, value: 61.7 }, { key: K.time, value: 61.8 }]);
  });

  test('the next episode starts from 0 and is announced; there is none after the last', () => {
    const { playback, take } = drive({ episode: 2, translation: { id: 0, title: 'Лис & Ко' } });
    playback.start();
    take();
    playback.nextEpisode();
    assert.deepEqual(take(), [episode(3, 'Лис & Ко', 0), { key: K.duration, value: 3 }, { key: K.time, value: 0 }]);
    playback.nextEpisode();
    assert.deepEqual(take(), []);
    assert.equal(playback.state().episode, 3);
  });
});
