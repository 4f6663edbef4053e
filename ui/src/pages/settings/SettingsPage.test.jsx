import { act, fireEvent, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { serviceConnection } from '../../api/connection.js';
import { SOURCES_BASE_URL } from '../../config.js';
import { getSources } from '../../player/sources/getSources.js';
import { getSkipTime, isAutoplayNextOn } from '../../shared/userSettings.js';
import { deferred } from '../../test/deferred.js';
import { answerRequests, withStatus } from '../../test/fakeApi.js';
import { installFakeBridge } from '../../test/fakeBridge.js';
import { renderWithStore } from '../../test/renderWithStore.jsx';
import { SettingsPage } from './SettingsPage.jsx';

const TITLES = [
  'Версия приложения',
  'Информация о подключении',
  'Смена пароля',
  'Активация подарочного кода',
  'Отображение активности в Discord',
  'Использовать альтернативное подключение',
  'Пропуск моментов (опенинги/эндинги)',
  'Самостоятельная перемотка опенинга',
  'Избранная озвучка',
  'Автоматически включать следующую серию',
];
const PASSWORD_URL = 'app2/users/update/password';

/**
 * Opens the page with a host that answers the version with `version` (a thrown text
 * fails it) and mirrors localStorage writes; `requests` answers the service.
 */
function openSettings({ version = () => '0.5.3', common = {}, requests = {} } = {}) {
  const host = installFakeBridge({
    answer: (cmd) => {
      if (cmd === 'plugin:app|version') return version();
      return null;
    },
  });
  const api = answerRequests(requests);
  const user = userEvent.setup();
  const view = renderWithStore(<SettingsPage />, { common });
  const block = (n) => view.container.querySelectorAll('.settings-block')[n - 1];
  return {
    ...view,
    host,
    api,
    user,
    block,
    /** The titles of the blocks shown, in order. */
    shownTitles: () => [...view.container.querySelectorAll('.settings-block:not([hidden]) .settings-setting-title')].map((t) => t.textContent),
    search: (text) => user.type(screen.getByPlaceholderText('Поиск по параметрам'), text),
    valueOf: (n) => [...block(n).querySelectorAll('.value-block')].map((v) => v.textContent),
    resultOf: (n) => block(n).querySelector('.settings-result-text')?.textContent ?? null,
    button: (n, name) => [...block(n).querySelectorAll('button')].find((b) => b.textContent === name),
    inputsOf: (n) => [...block(n).querySelectorAll('input')],
    /** What the page mirrored into local-storage.json last. */
    mirrored: () => JSON.parse(host.sent.filter((c) => c.cmd === 'write_json' && c.args.filename === 'local-storage.json').at(-1).args.data),
  };
}

beforeEach(() => {
  localStorage.clear();
  window.__HOST_OS_INFO__ = Object.freeze({ os_type: 'linux' });
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  delete window.__HOST_OS_INFO__;
});

describe('SettingsPage search', () => {
  it('shows the search field and the ten blocks in order, each title marked through Highlight', () => {
    const page = openSettings();
    expect(screen.getByPlaceholderText('Поиск по параметрам')).toHaveClass('search_input');
    expect(page.shownTitles()).toEqual(TITLES);
    for (const title of page.container.querySelectorAll('.settings-setting-title')) {
      expect(title).toHaveClass('index-page-block-title', 'search-page-block-title');
      expect(title.firstElementChild).toHaveClass('queried');
    }
  });

  it.each([
    ['discord', [5]],
    ['DisCord', [5]],
    ['подкл', [2, 6]],
    ['ПОДКЛ', [2, 6]],
    ['(', [7]],
    ['опенинг', [7, 8]],
    ['серию', [10]],
    ['.*', []],
    ['нет такого', []],
  ])('%j shows blocks %j', async (query, blocks) => {
    const page = openSettings();
    await page.search(query);
    expect(page.shownTitles()).toEqual(blocks.map((n) => TITLES[n - 1]));
  });

  it('"(" marks the bracket in the title of block 7', async () => {
    const page = openSettings();
    await page.search('(');
    await vi.waitFor(() => expect(page.block(7).querySelector('.queried-setting')?.textContent).toBe('('));
    expect(page.block(7).querySelectorAll('.queried-setting')).toHaveLength(1);
  });

  it('what was typed into a block survives a search that hides it', async () => {
    const page = openSettings();
    await page.user.type(page.inputsOf(4)[0], 'GIFT');
    await page.search('discord');
    await page.user.clear(screen.getByPlaceholderText('Поиск по параметрам'));
    expect(page.shownTitles()).toEqual(TITLES);
    expect(page.inputsOf(4)[0]).toHaveValue('GIFT');
  });
});

describe('SettingsPage version and connection', () => {
  it('shows the version from the host with the OS type', async () => {
    const page = openSettings();
    await vi.waitFor(() => expect(page.valueOf(1)).toEqual(['0.5.3 (linux)']));
    expect(page.host.sent.filter((c) => c.cmd === 'plugin:app|version')).toHaveLength(1);
  });

  it('shows "error" in place of the version when the host cannot give it', async () => {
    const page = openSettings({
      version: () => {
        throw 'not allowed';
      },
    });
    await vi.waitFor(() => expect(page.valueOf(1)).toEqual(['error (linux)']));
  });

  it.each([
    ['the connection information', { country: 'RU', city: 'Москва', ip: '10.0.0.7' }, ['Местоположение: RU, Москва', 'IP: 10.0.0.7']],
    ['no connection information yet: the labels with empty values', undefined, ['Местоположение: , ', 'IP: ']],
  ])('block 2 shows %s behind a spoiler', (_, internetInfo, lines) => {
    const page = openSettings({ common: { internetInfo } });
    const spoiler = page.block(2).querySelector('.value-block.spoiler');
    expect([...spoiler.querySelectorAll('p')].map((p) => p.textContent)).toEqual(lines);
  });
});

describe('SettingsPage password change', () => {
  // The first failing check wins: mismatch, then length, then white space.
  it.each([
    ['two different 7-character passwords', 'abcdefg', 'abcdefh', 'Введенные пароли не совпадают!'],
    ['two different short passwords with spaces', 'a b', 'a c', 'Введенные пароли не совпадают!'],
    ['a 7-character password with a space', 'abc def', 'abc def', 'Пароль слишком ненадежный!'],
    ['7 characters of which one takes two UTF-16 units', 'abcde😀', 'abcde😀', 'Пароль слишком ненадежный!'],
    ['an 8-character password with a space', 'abcd efg', 'abcd efg', 'Пароль содержит пробелы!'],
  ])('refuses %s without sending anything', async (_, first, second, message) => {
    const page = openSettings();
    const [one, two] = page.inputsOf(3);
    await page.user.type(one, first);
    await page.user.type(two, second);
    await page.user.click(page.button(3, 'Сменить'));
    expect(page.resultOf(3)).toBe(message);
    expect(page.api.requests).toEqual([]);
    expect([one.value, two.value]).toEqual([first, second]);
  });

  it('sends an 8-character password typed twice; on success says so and clears both fields', async () => {
    const answer = deferred();
    const page = openSettings({ requests: { [PASSWORD_URL]: answer.promise } });
    const [one, two] = page.inputsOf(3);
    expect(one).toHaveAttribute('type', 'password');
    expect(page.resultOf(3)).toBeNull();
    await page.user.type(one, 'abcdefgh');
    await page.user.type(two, 'abcdefgh');
    await page.user.click(page.button(3, 'Сменить'));

    expect(page.api.requests).toEqual([{ method: 'POST', url: PASSWORD_URL, body: { password: 'abcdefgh' } }]);
    expect(page.button(3, 'Сменить')).toBeDisabled();
    await act(async () => answer.resolve({ changed: true }));
    expect(page.resultOf(3)).toBe('Пароль успешно изменен!');
    expect([one.value, two.value]).toEqual(['', '']);
  });

  it('a refused change says "Ошибка смены пароля." and keeps the fields; a later check failure replaces the message', async () => {
    const page = openSettings({ requests: { [PASSWORD_URL]: withStatus(400, { error: 'weak' }) } });
    const [one, two] = page.inputsOf(3);
    await page.user.type(one, 'abcdefgh');
    await page.user.type(two, 'abcdefgh');
    await page.user.click(page.button(3, 'Сменить'));
    await vi.waitFor(() => expect(page.resultOf(3)).toBe('Ошибка смены пароля.'));
    expect([one.value, two.value]).toEqual(['abcdefgh', 'abcdefgh']);

    await page.user.type(two, 'x');
    await page.user.click(page.button(3, 'Сменить'));
    expect(page.resultOf(3)).toBe('Введенные пароли не совпадают!');
    expect(page.api.requests).toHaveLength(1);
  });
});

describe('SettingsPage gift code', () => {
  it.each([
    ['a valid code', 'VELMORA-PREMIUM-30', { ok: true }, 'Код активирован!'],
    ['an unknown code', 'NOPE', withStatus(404), 'Ошибка! Код недействителен.'],
    ['a used code', 'USED', withStatus(409), 'Ошибка! Код недействителен.'],
    ['a code with a slash', 'a/b', withStatus(404), 'Ошибка! Код недействителен.'],
  ])('%s: the answer is shown and the field keeps the code', async (_, code, answer, message) => {
    const url = `app2/codes/sub/activate/${encodeURIComponent(code)}`;
    const page = openSettings({ requests: { [url]: answer } });
    const [field] = page.inputsOf(4);
    expect(field).toHaveAttribute('type', 'password');
    await page.user.type(field, code);
    await page.user.click(page.button(4, 'Активировать'));
    await vi.waitFor(() => expect(page.resultOf(4)).toBe(message));
    expect(page.api.paths()).toEqual([url]);
    expect(field).toHaveValue(code);
  });

  it('an empty code fails without a request', async () => {
    const page = openSettings();
    await page.user.click(page.button(4, 'Активировать'));
    await vi.waitFor(() => expect(page.resultOf(4)).toBe('Ошибка! Код недействителен.'));
    expect(page.api.requests).toEqual([]);
  });
});

describe('SettingsPage account writes', () => {
  const GIFT_URL = 'app2/codes/sub/activate/VELMORA-PREMIUM-30';
  // How each block is filled in and pressed, and the message its failure shows.
  const BLOCKS = {
    password: {
      url: PASSWORD_URL,
      fill: async (page) => {
        for (const input of page.inputsOf(3)) await page.user.type(input, 'abcdefgh');
        await page.user.click(page.button(3, 'Сменить'));
      },
      result: (page) => page.resultOf(3),
      fields: (page) => page.inputsOf(3).map((i) => i.value),
      failed: 'Ошибка смены пароля.',
      typed: ['abcdefgh', 'abcdefgh'],
    },
    'gift code': {
      url: GIFT_URL,
      fill: async (page) => {
        await page.user.type(page.inputsOf(4)[0], 'VELMORA-PREMIUM-30');
        await page.user.click(page.button(4, 'Активировать'));
      },
      result: (page) => page.resultOf(4),
      fields: (page) => page.inputsOf(4).map((i) => i.value),
      failed: 'Ошибка! Код недействителен.',
      typed: ['VELMORA-PREMIUM-30'],
    },
  };

  it.each([
    ['password', 'a 503', () => withStatus(503)],
    ['password', 'no answer', () => new Error('offline')],
    ['gift code', 'a 500', () => withStatus(500)],
    ['gift code', 'no answer', () => new Error('offline')],
  ])('a %s write that failed with %s is not sent again when the service comes back', async (name, _, failure) => {
    const block = BLOCKS[name];
    const answers = [failure(), { changed: true }];
    const page = openSettings({ requests: { get [block.url]() { return answers.shift(); } } });
    await block.fill(page);
    await vi.waitFor(() => expect(block.result(page)).toBe(block.failed));

    // The events socket connects again, or another request is answered: the service is back.
    await act(async () => serviceConnection.answered());
    await act(async () => {});
    expect(page.api.paths()).toEqual([block.url]);
    expect(block.result(page)).toBe(block.failed);
    expect(block.fields(page)).toEqual(block.typed);
  });
});

describe('SettingsPage switches', () => {
  it.each([
    ['absent: on', null, 'Включено', 'Выключить', 'true', 'Выключено', 'Включить'],
    ['one character: on', 'x', 'Включено', 'Выключить', 'true', 'Выключено', 'Включить'],
    ['"true": off', 'true', 'Выключено', 'Включить', '', 'Включено', 'Выключить'],
  ])('Discord activity, stored value %s; the button stores and mirrors the other state', async (_, stored, now, label, written, after, nextLabel) => {
    if (stored !== null) localStorage.setItem('discord_rich_presence_disabled', stored);
    const page = openSettings();
    expect(page.valueOf(5)).toEqual([`Текущее значение: ${now}`]);
    await page.user.click(page.button(5, label));
    expect(localStorage.getItem('discord_rich_presence_disabled')).toBe(written);
    expect(page.mirrored().discord_rich_presence_disabled).toBe(written);
    expect(page.valueOf(5)).toEqual([`Текущее значение: ${after}`]);
    expect(page.button(5, nextLabel)).toBeDefined();
  });

  it('the alternate connection: switching it on makes the next stream lookup carry alt=true, off an empty alt', async () => {
    const explanation =
      'Если включено, то в плеере будет использоваться альтернативное соединение. Используйте если испытываете проблемы с воспроизведением видео. Текущее значение: ';
    localStorage.setItem('player_alt_conn', 'x');
    const page = openSettings();
    expect(page.valueOf(6)).toEqual([`${explanation}Выключено`]);

    const lookupAlt = async () => {
      // The service uploads answer; the outside sources and error reports fail, which the lookup only reports.
      const uploads = (alt) => `${SOURCES_BASE_URL}kodik/additional/7/2?translation=AniDUB&alt=${alt}`;
      const stub = answerRequests({ [uploads('true')]: [], [uploads('')]: [] });
      await getSources(7, 2, 'AniDUB');
      return new URL(stub.requests[0].url).searchParams.get('alt');
    };

    await page.user.click(page.button(6, 'Включить'));
    expect(localStorage.getItem('player_alt_conn')).toBe('true');
    expect(page.mirrored().player_alt_conn).toBe('true');
    expect(page.valueOf(6)).toEqual([`${explanation}Включено`]);
    expect(await lookupAlt()).toBe('true');

    await page.user.click(page.button(6, 'Выключить'));
    expect(localStorage.getItem('player_alt_conn')).toBe('');
    expect(await lookupAlt()).toBe('');
  });

  it.each([
    ['absent: off', null, 'Выключено', 'Включить', 'true', 'Включено'],
    ['one character: off', 'x', 'Выключено', 'Включить', 'true', 'Включено'],
    ['"true": on', 'true', 'Включено', 'Выключить', '', 'Выключено'],
  ])('playing the next episode by itself, stored value %s; the button stores and mirrors the other state', async (_, stored, now, label, written, after) => {
    const explanation = 'Если включено, то в конце серии плеер через 10 секунд включит следующую серию в той же озвучке. Текущее значение: ';
    if (stored !== null) localStorage.setItem('player_autoplay_next', stored);
    const page = openSettings();
    expect(page.valueOf(10)).toEqual([`${explanation}${now}`]);
    await page.user.click(page.button(10, label));
    expect(localStorage.getItem('player_autoplay_next')).toBe(written);
    expect(page.mirrored().player_autoplay_next).toBe(written);
    expect(page.valueOf(10)).toEqual([`${explanation}${after}`]);
    expect(isAutoplayNextOn()).toBe(written === 'true');
  });
});

describe('SettingsPage skips', () => {
  it.each([
    [null, 'Проверенные'],
    ['a', 'Проверенные'],
    ['none', 'Никакие'],
    ['all', 'Все'],
    ['everything', 'Все'],
  ])('a stored category %j shows as %s', (stored, label) => {
    if (stored !== null) localStorage.setItem('skips_category', stored);
    const page = openSettings();
    expect(page.valueOf(7)).toEqual([`Текущее значение: ${label}`]);
  });

  it('each category button stores its value at once', async () => {
    const page = openSettings();
    const row = page.block(7).querySelector('.settings-horizontal-buttons');
    expect([...row.querySelectorAll('button')].map((b) => b.textContent)).toEqual(['Никакие', 'Проверенные', 'Все']);
    for (const [label, value] of [['Никакие', 'none'], ['Все', 'all'], ['Проверенные', 'verified']]) {
      await page.user.click(page.button(7, label));
      expect(localStorage.getItem('skips_category')).toBe(value);
      expect(page.valueOf(7)).toEqual([`Текущее значение: ${label}`]);
    }
    expect(page.mirrored().skips_category).toBe('verified');
  });

  // A number typed over the whole field arrives as one change; clearing it is a change to "".
  const enter = (field, value) => act(() => fireEvent.change(field, { target: { value } }));

  it('the manual skip length starts from what the player reads and stores every change as typed', async () => {
    localStorage.setItem('skipTime', '120');
    const page = openSettings();
    const [field] = page.inputsOf(8);
    expect(field).toHaveValue(120);
    expect([field.min, field.max, field.step, field.placeholder]).toEqual(['10', '300', '5', 'Введите кол-во секунд']);

    enter(field, '5');
    expect(localStorage.getItem('skipTime')).toBe('5');
    expect(field).toHaveValue(5);
    expect(getSkipTime()).toBe(80);

    await page.user.type(field, '5');
    expect(localStorage.getItem('skipTime')).toBe('55');
    expect(getSkipTime()).toBe(55);
    expect(page.mirrored().skipTime).toBe('55');

    enter(field, '400');
    expect(localStorage.getItem('skipTime')).toBe('400');
    expect(getSkipTime()).toBe(80);
  });

  it.each([
    ['emptied', ''],
    ['set to 0', '0'],
  ])('%s, the field stores "0" and shows the 80 the player will use', (_, value) => {
    localStorage.setItem('skipTime', '120');
    const page = openSettings();
    const [field] = page.inputsOf(8);
    enter(field, value);
    expect(localStorage.getItem('skipTime')).toBe('0');
    expect(field).toHaveValue(80);
    expect(page.mirrored().skipTime).toBe('0');
  });

  it('with nothing stored the field shows 80', () => {
    const page = openSettings();
    expect(page.inputsOf(8)[0]).toHaveValue(80);
  });
});

describe('SettingsPage favourite voice-over', () => {
  const suggestions = (page) => [...page.block(9).querySelectorAll('button')].map((b) => b.textContent);

  it('starts with the stored name; "dub" offers AniDUB, Amazing Dubbing and FumoDub; every keystroke is stored', async () => {
    localStorage.setItem('fav_trans', 'AniLibria.TV');
    const page = openSettings();
    const [field] = page.inputsOf(9);
    expect(field).toHaveValue('AniLibria.TV');
    expect(suggestions(page)).toEqual(['AniLibria.TV']);

    await page.user.clear(field);
    expect(localStorage.getItem('fav_trans')).toBe('');
    expect(suggestions(page)).toEqual([]);

    await page.user.type(field, 'd');
    expect(localStorage.getItem('fav_trans')).toBe('d');
    await page.user.type(field, 'ub');
    expect(localStorage.getItem('fav_trans')).toBe('dub');
    expect(suggestions(page)).toEqual(['AniDUB', 'Amazing Dubbing', 'FumoDub']);
  });

  it('a suggestion puts its name into the field and stores it', async () => {
    const page = openSettings();
    const [field] = page.inputsOf(9);
    await page.user.type(field, 'DUB');
    await page.user.click(page.button(9, 'FumoDub'));
    expect(field).toHaveValue('FumoDub');
    expect(localStorage.getItem('fav_trans')).toBe('FumoDub');
    expect(page.mirrored().fav_trans).toBe('FumoDub');
  });

  it('while the field is empty a new query reads the stored name again', async () => {
    const page = openSettings();
    const [field] = page.inputsOf(9);
    expect(field).toHaveValue('');
    localStorage.setItem('fav_trans', 'AniDUB');
    await page.search('и');
    expect(field).toHaveValue('AniDUB');
  });
});
