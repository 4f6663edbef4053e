import { render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { PlayerPage } from '../../pages/player/PlayerPage.jsx';
import { SettingsPage } from '../../pages/settings/SettingsPage.jsx';
import { PageView } from './PageView.jsx';

vi.mock('../../pages/player/PlayerPage.jsx', () => ({ PlayerPage: vi.fn(() => null) }));
vi.mock('../../pages/settings/SettingsPage.jsx', () => ({ SettingsPage: vi.fn(() => null) }));

describe('PageView', () => {
  it('hands the events socket reference to the player page only', () => {
    const wsRef = { current: { id: 7 } };

    render(<PageView name="player" wsRef={wsRef} />);
    render(<PageView name="settings" wsRef={wsRef} />);

    expect(PlayerPage.mock.calls[0][0]).toEqual({ wsRef });
    expect(PlayerPage.mock.calls[0][0].wsRef).toBe(wsRef);
    expect(SettingsPage.mock.calls[0][0]).toEqual({});
  });
});
