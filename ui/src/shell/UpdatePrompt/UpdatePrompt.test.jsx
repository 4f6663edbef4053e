import { act, render, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { deferred } from '../../test/deferred.js';
import { installFakeBridge } from '../../test/fakeBridge.js';
import { UpdatePrompt } from './UpdatePrompt.jsx';

const FOUND = 'Найдено обновление';
const DOWNLOADING = 'Загрузка обновления';
const DOWNLOADED = 'Обновление загружено';
const INSTALLING = 'Установка обновления';
const REFUSED = 'Command plugin:process|restart not allowed by ACL';

const OFFER = {
  rid: 7,
  available: true,
  currentVersion: '0.5.3',
  version: '0.6.0',
  date: '2025-11-20 9:30:00.0 +03:00:00',
  body: 'Плеер быстрее запускается',
  rawJson: {},
};
const NO_OFFER = { rid: null, available: false, currentVersion: '', version: '', date: null, body: null, rawJson: null };

/**
 * A host that answers the check with `check` (a value, or a function that throws) and holds
 * download_and_install until the test settles it; restart is refused as this client's host does.
 */
function installUpdaterHost(check) {
  const download = deferred();
  const host = installFakeBridge({
    answer: (cmd) => {
      if (cmd === 'plugin:updater|check') return typeof check === 'function' ? check() : check;
      if (cmd === 'plugin:updater|download_and_install') return download.promise;
      if (cmd === 'plugin:process|restart') throw REFUSED;
      throw `Command ${cmd} not found`;
    },
  });
  const calls = (cmd) => host.sent.filter((c) => c.cmd === cmd);
  let nextIndex = 0;
  /** Sends [message, index] pairs on the download's channel as they are given. */
  async function deliver(...pairs) {
    await vi.waitFor(() => expect(calls('plugin:updater|download_and_install')).toHaveLength(1));
    const channel = Number(calls('plugin:updater|download_and_install')[0].args.onEvent.split(':')[1]);
    await act(async () => {
      for (const [message, id] of pairs) host.callBack(channel, { message, id });
    });
  }
  return {
    calls,
    download,
    deliver,
    /** Sends progress messages numbered on from the last ones. */
    progress: (...messages) => deliver(...messages.map((message) => [message, nextIndex++])),
  };
}

function renderPrompt() {
  return render(
    <StrictMode>
      <UpdatePrompt>
        <p>the pages</p>
      </UpdatePrompt>
    </StrictMode>,
  );
}

/** What the update screen shows: the step in progress (with or without the spinner) and the checked ones. */
function shownSteps(container) {
  const block = container.querySelector('.auth_container > .update_container_2');
  if (!block) return null;
  const [currentRow, ...finishedRows] = block.querySelectorAll(':scope > .update_container_3');
  return {
    current: currentRow.querySelector('p').textContent,
    spinner: currentRow.querySelector('.loader') !== null,
    finished: finishedRows.map((row) => {
      expect(row.querySelector('.material-symbols-rounded')).toHaveTextContent('check');
      return row.querySelector('p').textContent;
    }),
  };
}

const started = (contentLength) => ({ event: 'Started', data: { contentLength } });
const piece = (chunkLength) => ({ event: 'Progress', data: { chunkLength } });
const finished = { event: 'Finished' };

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('UpdatePrompt without an update', () => {
  it.each([
    ['the host offers nothing (204 or the running version)', NO_OFFER],
    ['the answer is not an offer', { ...NO_OFFER, available: 'yes' }],
  ])('%s: shows the children, checks once and writes nothing', async (_, answer) => {
    const host = installUpdaterHost(answer);
    const { container } = renderPrompt();

    expect(screen.getByText('the pages')).toBeInTheDocument();
    await vi.waitFor(() => expect(host.calls('plugin:updater|check')).toHaveLength(1));
    await act(async () => {});

    expect(host.calls('plugin:updater|check')[0].args).toEqual({});
    expect(container.innerHTML).toBe('<p>the pages</p>');
    expect(host.calls('plugin:updater|download_and_install')).toEqual([]);
    expect(console.log).not.toHaveBeenCalled();
    expect(console.error).not.toHaveBeenCalled();
  });

  it('a failed check is written as an error with "ch" and the UI stays', async () => {
    const host = installUpdaterHost(() => {
      throw 'error sending request for url (http://127.0.0.1:47380/updates/pcapp/linux/x86_64/manifest.json)';
    });
    const { container } = renderPrompt();

    await vi.waitFor(() =>
      expect(console.error).toHaveBeenCalledWith(
        'ch',
        'error sending request for url (http://127.0.0.1:47380/updates/pcapp/linux/x86_64/manifest.json)',
      ),
    );
    expect(container.innerHTML).toBe('<p>the pages</p>');
    expect(host.calls('plugin:updater|check')).toHaveLength(1);
    expect(host.calls('plugin:updater|download_and_install')).toEqual([]);
    expect(console.log).not.toHaveBeenCalled();
  });
});

describe('UpdatePrompt with an update', () => {
  it('replaces the children by the update screen and lists the steps as three pieces arrive', async () => {
    const host = installUpdaterHost(OFFER);
    const { container } = renderPrompt();

    await vi.waitFor(() => expect(shownSteps(container)).toEqual({ current: `${FOUND}...`, spinner: true, finished: [] }));
    expect(screen.queryByText('the pages')).toBeNull();
    expect(container.querySelector('.auth_container > .logo')).toHaveAccessibleName('logo');
    expect(console.log).toHaveBeenCalledWith('found update 0.6.0 from 2025-11-20 9:30:00.0 +03:00:00 with notes Плеер быстрее запускается');
    const call = host.calls('plugin:updater|download_and_install')[0];
    expect(call.args.rid).toBe(7);

    await host.progress(started(3000));
    expect(shownSteps(container)).toEqual({ current: `${DOWNLOADING}...`, spinner: true, finished: [FOUND] });
    expect(console.log).toHaveBeenCalledWith('started downloading 3000 bytes');

    await host.progress(piece(1000));
    expect(shownSteps(container)).toEqual({ current: `${DOWNLOADED}...`, spinner: true, finished: [FOUND, DOWNLOADING] });
    await host.progress(piece(1000), piece(1000));
    expect(shownSteps(container)).toEqual({ current: `${DOWNLOADED}...`, spinner: true, finished: [FOUND, DOWNLOADING] });

    await host.progress(finished);
    expect(shownSteps(container)).toEqual({
      current: `${INSTALLING}...`,
      spinner: true,
      finished: [FOUND, DOWNLOADING, DOWNLOADED],
    });
    expect(host.calls('plugin:process|restart')).toEqual([]);

    // Where the host returns after installing, it is asked to restart and refuses.
    await act(async () => host.download.resolve(null));
    await vi.waitFor(() => expect(console.log).toHaveBeenCalledWith(REFUSED));
    expect(host.calls('plugin:process|restart')).toEqual([{ cmd: 'plugin:process|restart', args: {}, options: undefined }]);
    expect(shownSteps(container).current).toBe(`${INSTALLING}...`);
    expect(host.calls('plugin:updater|check')).toHaveLength(1);
  });

  it('shows messages in the order the host numbered them, whatever order they arrive in', async () => {
    const host = installUpdaterHost(OFFER);
    const { container } = renderPrompt();

    await host.deliver([piece(10), 1]);
    expect(shownSteps(container)).toEqual({ current: `${FOUND}...`, spinner: true, finished: [] });
    await host.deliver([started(10), 0]);
    expect(shownSteps(container)).toEqual({ current: `${DOWNLOADED}...`, spinner: true, finished: [FOUND, DOWNLOADING] });
  });

  it('writes "null" for a missing date, notes and size', async () => {
    const host = installUpdaterHost({ ...OFFER, date: null, body: null });
    renderPrompt();
    await vi.waitFor(() => expect(console.log).toHaveBeenCalledWith('found update 0.6.0 from null with notes null'));

    await host.progress(started(null));
    expect(console.log).toHaveBeenCalledWith('started downloading null bytes');
  });

  it('an empty installer body sends only "Finished": one checked step, installing in progress', async () => {
    const host = installUpdaterHost(OFFER);
    const { container } = renderPrompt();

    await host.progress(finished);
    expect(shownSteps(container)).toEqual({ current: `${INSTALLING}...`, spinner: true, finished: [DOWNLOADED] });
  });

  it('ignores progress messages of another kind', async () => {
    const host = installUpdaterHost(OFFER);
    const { container } = renderPrompt();

    await host.progress(started(5), { event: 'Paused', data: {} }, null);
    expect(shownSteps(container)).toEqual({ current: `${DOWNLOADING}...`, spinner: true, finished: [FOUND] });
  });

  it.each([
    // failure text, messages before it, the screen it leaves
    ['InvalidSignature', [started(3), piece(3), finished], { current: `${INSTALLING}...`, finished: [FOUND, DOWNLOADING, DOWNLOADED] }],
    ['UnexpectedKeyId', [started(null), piece(3), finished], { current: `${INSTALLING}...`, finished: [FOUND, DOWNLOADING, DOWNLOADED] }],
    ['`Download request failed with status: 404 Not Found`', [], { current: `${FOUND}...`, finished: [] }],
    ['invalid updater binary format', [finished], { current: `${INSTALLING}...`, finished: [DOWNLOADED] }],
  ])('a failed download (%s) is logged and leaves the screen with its spinner', async (text, messages, left) => {
    const host = installUpdaterHost(OFFER);
    const { container } = renderPrompt();
    await host.progress(...messages);

    await act(async () => host.download.reject(text));

    await vi.waitFor(() => expect(console.log).toHaveBeenCalledWith(text));
    expect(shownSteps(container)).toEqual({ ...left, spinner: true });
    expect(screen.queryByText('the pages')).toBeNull();
    expect(host.calls('plugin:process|restart')).toEqual([]);
    expect(console.error).not.toHaveBeenCalled();
  });
});
