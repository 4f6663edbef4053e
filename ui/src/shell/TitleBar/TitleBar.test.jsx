import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../test/fakeBridge.js';
import { actionLog, renderWithStore } from '../../test/renderWithStore.jsx';
import { TitleBar } from './TitleBar.jsx';

describe('TitleBar', () => {
  it('is itself the only drag region, with home on the left and the window buttons on the right', () => {
    const { container } = renderWithStore(<TitleBar />);
    const bar = container.querySelector('.titlebar');

    expect(bar).toHaveAttribute('data-drag-region');
    expect(container.querySelectorAll('[data-drag-region]')).toHaveLength(1);
    expect([...bar.querySelectorAll('.material-symbols-rounded')].map((icon) => icon.textContent)).toEqual([
      'home',
      'minimize',
      'stop',
      'close',
    ]);
  });

  it('home starts the switch to the home page, then clears the page parameters', () => {
    const { actions, state } = renderWithStore(<TitleBar />, { common: { currentPage: 'player', pageProps: { id: 3 } } });

    fireEvent.click(screen.getByText('home'));

    expect(actionLog(actions)).toEqual([
      ['common/setPage', 'index'],
      ['common/setPageProps', undefined],
    ]);
    expect(state()).toMatchObject({ currentPage: 'loading', currentPageLoading: 'index', pageProps: undefined });
  });

  it.each([
    ['minimize', 'plugin:window|minimize'],
    ['stop', 'plugin:window|toggle_maximize'],
    ['close', 'plugin:window|close'],
  ])('%s calls %s on the window "main"', (icon, cmd) => {
    const host = installFakeBridge();
    const { actions } = renderWithStore(<TitleBar />);

    fireEvent.click(screen.getByText(icon));

    expect(host.sent).toEqual([{ cmd, args: { label: 'main' }, options: undefined }]);
    expect(actions).toEqual([]);
  });

  it('a refused window operation goes to the console', async () => {
    const refusal = 'Command plugin:window|close not allowed by ACL';
    installFakeBridge({
      answer: () => {
        throw refusal;
      },
    });
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    renderWithStore(<TitleBar />);

    fireEvent.click(screen.getByText('close'));

    await waitFor(() => expect(logged).toHaveBeenCalledWith('Window close failed:', refusal));
  });
});
