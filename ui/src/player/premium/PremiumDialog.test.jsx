import { fireEvent, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { WEBSITE_URL } from '../../config.js';
import { installFakeBridge } from '../../test/fakeBridge.js';
import { actionLog, renderWithStore } from '../../test/renderWithStore.jsx';
import { PremiumDialog } from './PremiumDialog.jsx';

const TEXT =
  'Основной плеер не содержит рекламы, поэтому мы не можем показывать аниме в нем бесплатно. Вы можете использовать плеер источника или подключить Premium.';

describe('PremiumDialog', () => {
  it.each([
    ['a user without Premium', { username: 'mira', sub: false }, true],
    ['a user record without sub', { username: 'mira' }, true],
    ['a subscriber', { username: 'kai', sub: true }, false],
  ])('%s: shown %s', (_, userInfo, shown) => {
    const { container } = renderWithStore(<PremiumDialog />, { common: { userInfo } });
    if (!shown) {
      expect(container).toBeEmptyDOMElement();
      return;
    }
    expect(container.querySelector('.player-dialog-bg > .player-dialog')).toHaveTextContent(TEXT);
    expect([...container.querySelectorAll('.player-dialog-buttons > button')].map((b) => b.textContent)).toEqual([
      'Закрыть',
      'Подключить Premium',
      'Перейти на плеер источника',
    ]);
  });

  it('"Подключить Premium" opens the Premium page in the browser and the dialog stays', async () => {
    const host = installFakeBridge();
    const { container, actions } = renderWithStore(<PremiumDialog />, { common: { userInfo: { sub: false } } });
    fireEvent.click(screen.getByText('Подключить Premium'));
    await waitFor(() => expect(host.sent).toEqual([{ cmd: 'plugin:opener|open_path', args: { path: `${WEBSITE_URL}premium` }, options: undefined }]));
    expect(container.querySelector('.player-dialog')).not.toBeNull();
    expect(actions).toEqual([]);
  });

  it('"Закрыть" closes it for this visit; a new visit shows it again', () => {
    const first = renderWithStore(<PremiumDialog />, { common: { userInfo: { sub: false } } });
    fireEvent.click(screen.getByText('Закрыть'));
    expect(first.container).toBeEmptyDOMElement();
    expect(first.actions).toEqual([]);
    first.unmount();

    const again = renderWithStore(<PremiumDialog />, { common: { userInfo: { sub: false } } });
    expect(again.container.querySelector('.player-dialog')).not.toBeNull();
  });

  it('"Перейти на плеер источника" switches to the external player', () => {
    const { actions, state } = renderWithStore(<PremiumDialog />, { common: { currentPage: 'player', userInfo: { sub: false } } });
    fireEvent.click(screen.getByText('Перейти на плеер источника'));
    expect(actionLog(actions)).toEqual([['common/setPage', 'player-kodik']]);
    expect(state().currentPageLoading).toBe('player-kodik');
  });
});
