import { beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../api/apiClient.js';
import { SOURCES_BASE_URL } from '../../config.js';
import { deferred } from '../../test/deferred.js';
import { stubApi } from '../../test/fakeApi.js';
import { installHostFiles } from '../../test/hostFiles.js';
import { getSources } from './getSources.js';

const upload = (quality, uploader = 'mira', extra = {}) => ({ quality, src: `https://cdn.example/${uploader}/${quality}.m3u8`, uploader, translation: 'AniDUB', ...extra });
const outside = (quality, srcName) => ({ quality: String(quality), src: `https://${srcName}.example/${quality}.m3u8`, srcName });
const failure = (status) => ({ status, data: {} });

/** Which lookup request a URL is: "uploads", "anilibria", "kodik" or "report". */
function stepOf(url) {
  if (url.startsWith(`${SOURCES_BASE_URL}kodik/additional/`)) return 'uploads';
  if (url.startsWith(`${SOURCES_BASE_URL}reports/catch/`)) return 'report';
  return new URL(url).searchParams.get('source') === 'kodik' ? 'kodik' : 'anilibria';
}

/**
 * Answers the stream-source API per step: a list answers 200, `failure(status)` that
 * status, an Error is a network failure. Steps left out fail the test if asked.
 */
function serveSteps(answers) {
  return stubApi(apiClient, ({ url }) => {
    const step = stepOf(url);
    if (step === 'report') return { status: 201, data: {} };
    const answer = answers[step];
    if (answer === undefined) throw new Error(`step ${step} was not expected`);
    if (answer instanceof Error) throw answer;
    return Array.isArray(answer) ? { status: 200, data: answer } : answer;
  });
}

const steps = (api) => api.requests.map((r) => stepOf(r.url)).filter((s) => s !== 'report');
const reports = (api) => api.requests.filter((r) => stepOf(r.url) === 'report').map((r) => r.body);
const summary = (options) => options.map((o) => `${o.quality}/${o.srcName}`);

beforeEach(() => {
  localStorage.clear();
  installHostFiles();
});

describe('getSources steps', () => {
  it.each([
    ['AniLibria.TV with a 1080 upload: the uploads only', 'AniLibria.TV', { uploads: [upload(1080)] }, ['uploads'], ['1080/velmora']],
    ['aNiLiBrIa.tv (any letter case) with a 720 upload: the uploads only', 'aNiLiBrIa.tv', { uploads: [upload(720)] }, ['uploads'], ['720/velmora']],
    [
      'AniLibria.TV with only a 576 upload: AniLibria asked, Kodik skipped although AniLibria has nothing',
      'AniLibria.TV',
      { uploads: [upload(576)], anilibria: [] },
      ['uploads', 'anilibria'],
      ['576/velmora'],
    ],
    [
      'another translation with 480 and 360 uploads: Kodik asked, AniLibria not',
      'AniDUB',
      { uploads: [upload(480), upload(360)], kodik: [outside(720, 'kodik')] },
      ['uploads', 'kodik'],
      ['720/kodik', '480/velmora', '360/velmora'],
    ],
    [
      'AniLibria.TV whose AniLibria streams hold 720: Kodik skipped',
      'ANILIBRIA.TV',
      { uploads: [], anilibria: [outside(720, 'anilibria'), outside(480, 'anilibria')] },
      ['uploads', 'anilibria'],
      ['720/anilibria', '480/anilibria'],
    ],
    [
      'AniLibria.TV whose AniLibria streams hold only 480: Kodik asked as well',
      'AniLibria.TV',
      { uploads: [], anilibria: [outside(480, 'anilibria')], kodik: [outside(360, 'kodik')] },
      ['uploads', 'anilibria', 'kodik'],
      ['480/anilibria', '360/kodik'],
    ],
    [
      'failed uploads count as none: AniLibria and then Kodik still run',
      'AniLibria.TV',
      { uploads: failure(500), anilibria: [], kodik: [outside(1080, 'kodik')] },
      ['uploads', 'anilibria', 'kodik'],
      ['1080/kodik'],
    ],
    ['an answer that is no list counts as a failure', 'AniDUB', { uploads: { status: 200, data: { items: [] } }, kodik: [] }, ['uploads', 'kodik'], []],
  ])('%s', async (_, translation, answers, asked, result) => {
    const api = serveSteps(answers);
    const options = await getSources(7, 2, translation);
    expect(steps(api)).toEqual(asked);
    expect(summary(options)).toEqual(result);
  });

  it.each([
    [
      'uploads: "velmora", the message and the request URL without alt',
      'AniDUB',
      { uploads: failure(500), kodik: [] },
      `velmora; Request failed with status code 500; ${SOURCES_BASE_URL}kodik/additional/7/2?translation=AniDUB`,
    ],
    ['AniLibria: "anilibria" and the message', 'AniLibria.TV', { uploads: [], anilibria: new Error('offline'), kodik: [] }, 'anilibria; Network Error (offline)'],
    ['Kodik: "kodik" and the message', 'AniDUB', { uploads: [], kodik: failure(404) }, 'kodik; Request failed with status code 404'],
  ])('a failed step is reported and the lookup goes on — %s', async (_, translation, answers, error) => {
    localStorage.setItem('player_alt_conn', 'true');
    const api = serveSteps(answers);
    await expect(getSources(7, 2, translation)).resolves.toEqual([]);
    // The report is sent, not awaited.
    await vi.waitFor(() => expect(reports(api)).toEqual([{ classification: 'v3_get_sources;', error }]));
    expect(Object.keys(reports(api)[0])).toEqual(['classification', 'error']);
  });

  it('an aborted lookup stops, rejects and reports nothing', async () => {
    const held = deferred();
    const api = stubApi(apiClient, () => held.promise);
    const controller = new AbortController();
    const pending = getSources(7, 2, 'AniDUB', undefined, { signal: controller.signal });
    await vi.waitFor(() => expect(api.requests).toHaveLength(1));
    controller.abort();
    await expect(pending).rejects.toMatchObject({ aborted: true });
    expect(api.requests).toHaveLength(1);
  });
});

describe('getSources requests', () => {
  it('sends the translation whole, alt empty when unset, ip 1.1.1.1 and a fresh rnd per request', async () => {
    vi.spyOn(Math, 'random').mockReturnValueOnce(0.123).mockReturnValueOnce(0.9999);
    const api = serveSteps({ uploads: [], anilibria: [], kodik: [] });
    // A title that is AniLibria in any case but also carries the characters a query can break on.
    await getSources(7, 2, 'AniLibria.TV');
    await getSources(7, 2, 'A&B #1+ x');
    const tail = (url) => url.slice(SOURCES_BASE_URL.length);
    expect(api.requests.map((r) => tail(r.url))).toEqual([
      'kodik/additional/7/2?translation=AniLibria.TV&alt=',
      'videos/sources/7/2?translation=AniLibria.TV&source=anilibria.tv&ip=1.1.1.1&rnd=123',
      'videos/sources/7/2?translation=AniLibria.TV&source=kodik&ip=1.1.1.1&rnd=999',
      'kodik/additional/7/2?translation=A%26B%20%231%2B%20x&alt=',
      expect.stringMatching(/^videos\/sources\/7\/2\?translation=A%26B%20%231%2B%20x&source=kodik&ip=1\.1\.1\.1&rnd=\d{1,3}$/),
    ]);
    expect(new URL(api.requests[4].url).searchParams.get('translation')).toBe('A&B #1+ x');
  });

  it('sends the stored alternate-connection setting and a given client address', async () => {
    localStorage.setItem('player_alt_conn', 'true');
    const api = serveSteps({ uploads: [], kodik: [] });
    await getSources(7, 2, 'AniDUB', '10.1.2.3');
    expect(new URL(api.requests[0].url).searchParams.get('alt')).toBe('true');
    expect(new URL(api.requests[1].url).searchParams.get('ip')).toBe('10.1.2.3');
  });
});

describe('getSources options', () => {
  it('uploads keep their fields and gain the source name and tags; "AI" marks 576, 1440 and 2160', async () => {
    serveSteps({
      uploads: [upload(2160, 'mira', { id: 41 }), upload(1080, 'kai', { translation: undefined }), upload(576, 'lev'), upload(1440, 'ian'), upload(720, 'ole')],
    });
    const options = await getSources(7, 2, 'AniDUB');
    expect(options.map((o) => [o.quality, o.tags])).toEqual([
      [2160, ['Загрузил: mira', 'Ультра-эпическое', 'AniDUB', 'AI']],
      [1440, ['Загрузил: ian', 'Ультра', 'AniDUB', 'AI']],
      [1080, ['Загрузил: kai', 'Высокое', '']],
      [720, ['Загрузил: ole', 'Хорошее', 'AniDUB']],
      [576, ['Загрузил: lev', 'Хорошее', 'AniDUB', 'AI']],
    ]);
    expect(options[0]).toMatchObject({ id: 41, uploader: 'mira', srcName: 'velmora', src: 'https://cdn.example/mira/2160.m3u8' });
  });

  it('outside streams carry the quality as a number and their source as a tag', async () => {
    serveSteps({ uploads: [], kodik: [outside(480, 'kodik')] });
    expect(await getSources(7, 2, 'AniDUB')).toEqual([
      { quality: 480, src: 'https://kodik.example/480.m3u8', srcName: 'kodik', tags: ['Среднее', 'Источник: kodik'] },
    ]);
  });

  it('equal qualities come in reverse: the upload listed last first, and Kodik before an upload', async () => {
    serveSteps({ uploads: [upload(480, 'first'), upload(360, 'a'), upload(480, 'second')], kodik: [outside(480, 'kodik'), outside(360, 'kodik')] });
    const options = await getSources(7, 2, 'AniDUB');
    expect(options.map((o) => `${o.quality} ${o.srcName === 'velmora' ? o.uploader : o.srcName}`)).toEqual([
      '480 kodik',
      '480 second',
      '480 first',
      '360 kodik',
      '360 a',
    ]);
  });
});
