import { act, fireEvent, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { FakeHls, stubMediaElement } from '../../test/fakeHls.js';
import { ANIDUB, TITLE_ID, episodes, upload, uploadsUrl } from '../../test/playerFixtures.js';
import { engineUrls, openPlayer, report } from '../../test/renderPlayer.jsx';

vi.mock('hls.js', async () => ({ default: (await import('../../test/fakeHls.js')).FakeHls }));

// Each drawn control counts its renders; what it draws stays the real component's.
const { renders, counted } = vi.hoisted(() => {
  const renders = {};
  const counted = async (name, load) => {
    const module = await load();
    const real = module[name];
    return {
      ...module,
      [name]: (props) => {
        renders[name] = (renders[name] ?? 0) + 1;
        return real(props);
      },
    };
  };
  return { renders, counted };
});
vi.mock('./VolumeControl.jsx', (load) => counted('VolumeControl', load));
vi.mock('./TimeDisplay.jsx', (load) => counted('TimeDisplay', load));
vi.mock('./Timeline.jsx', (load) => counted('Timeline', load));
vi.mock('./PlayArea.jsx', (load) => counted('PlayArea', load));

const list = episodes();
// The app runs in strict mode, which calls every render twice: draws are half the calls.
const draws = () => Object.fromEntries(Object.entries(renders).map(([name, calls]) => [name, calls / 2]));

beforeEach(() => {
  FakeHls.reset();
  localStorage.clear();
  stubMediaElement();
  vi.spyOn(console, 'log').mockImplementation(() => {});
});

async function playing() {
  const view = openPlayer({
    common: { currentEpisodes: list, currentEpisode: list[0], currentTranslation: ANIDUB },
    answers: { [uploadsUrl(TITLE_ID, 1, 'AniDUB')]: [upload(1080, 'e1')], [`skips/find/${TITLE_ID}/1`]: [] },
  });
  await waitFor(() => expect(engineUrls()).toHaveLength(1));
  report(view.video, { currentTime: 100, duration: 1420, paused: false });
  for (const name of ['Timeline', 'TimeDisplay', 'VolumeControl', 'PlayArea']) renders[name] = 0;
  return view;
}

describe('the player controls draw only what changed', () => {
  it('four time reports a second redraw the timeline each time, the time display once a second, the rest never', async () => {
    const { video, container } = await playing();
    for (const at of [100.25, 100.5, 100.75, 101, 101.25, 101.5, 101.75, 102]) report(video, { currentTime: at, duration: 1420, paused: false });
    expect(draws()).toEqual({ Timeline: 8, TimeDisplay: 2, VolumeControl: 0, PlayArea: 0 });
    expect(container.querySelector('.time_time').textContent).toBe('01:42/23:40');
  });

  it("the engine's buffer marks redraw the timeline alone; a volume change the volume control alone", async () => {
    const { container } = await playing();
    act(() => FakeHls.instances[0].emit(FakeHls.Events.FRAG_LOADING, { targetBufferTime: 142 }));
    expect(draws()).toEqual({ Timeline: 1, TimeDisplay: 0, VolumeControl: 0, PlayArea: 0 });
    expect(container.querySelector('.ui_timeline_buffer').style.width).toBe('10%');

    fireEvent.click(container.querySelector('.footer_ui_volume button'));
    expect(draws()).toEqual({ Timeline: 1, TimeDisplay: 0, VolumeControl: 1, PlayArea: 0 });
    expect(container.querySelector('.volume_timeline_current').style.width).toBe('0%');
  });
});
