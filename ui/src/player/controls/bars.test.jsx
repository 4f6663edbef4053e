import { fireEvent, render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { Timeline } from './Timeline.jsx';
import { VolumeControl } from './VolumeControl.jsx';

/** Puts the bar 400 px wide at x = 100, as the layout would. */
function place(bar) {
  vi.spyOn(bar, 'getBoundingClientRect').mockReturnValue({ left: 100, width: 400, top: 0, height: 4, right: 500, bottom: 4, x: 100, y: 0 });
  return bar;
}
const at = (x) => ({ clientX: x });

describe('Timeline', () => {
  const show = (props = {}) => {
    const seek = vi.fn();
    const { container, rerender } = render(<Timeline position={30} duration={120} bufferMark={60} seek={seek} {...props} />);
    return { seek, container, rerender, bar: place(container.querySelector('.ui_timeline')) };
  };
  const width = (container, name) => container.querySelector(`.${name}`).style.width;

  it('draws the played part with its knob and the buffered part as shares of the duration', () => {
    const { container } = show();
    expect(width(container, 'ui_timeline_current')).toBe('25%');
    expect(width(container, 'ui_timeline_current_current_circle')).toBe('25%');
    expect(container.querySelector('.ui_timeline_current_current_circle > .current_circle')).not.toBeNull();
    expect(width(container, 'ui_timeline_buffer')).toBe('50%');
  });

  it('draws nothing played while the duration is unknown', () => {
    const { container } = show({ duration: Number.NaN });
    expect(width(container, 'ui_timeline_current')).toBe('0%');
    expect(width(container, 'ui_timeline_buffer')).toBe('0%');
  });

  it('while hovered shows a cursor bar up to the pointer with the time there, to the nearest second', () => {
    const { container, bar } = show({ duration: 1421 });
    expect(container.querySelector('.ui_timeline_cursor')).toBeNull();
    fireEvent.mouseEnter(bar);
    fireEvent.mouseMove(bar, at(200)); // a quarter: 355.25 s
    expect(width(container, 'ui_timeline_cursor')).toBe('100px');
    expect(container.querySelector('.ui_timeline_cursor > .cursor_time')).toHaveTextContent(/^05:55$/);
    fireEvent.mouseLeave(bar);
    expect(container.querySelector('.ui_timeline_cursor')).toBeNull();

    fireEvent.touchStart(bar);
    expect(container.querySelector('.ui_timeline_cursor')).not.toBeNull();
    fireEvent.touchEnd(bar);
    expect(container.querySelector('.ui_timeline_cursor')).toBeNull();
  });

  it('writes the hover time with the label it is given', () => {
    const { container, bar } = show({ hoverLabel: (seconds) => `${seconds} s (Опенинг)` });
    fireEvent.mouseEnter(bar);
    fireEvent.mouseMove(bar, at(300));
    expect(container.querySelector('.cursor_time')).toHaveTextContent('60 s (Опенинг)');
  });

  it('a click seeks to the pointer; a move seeks only while the button is held', () => {
    const { seek, bar } = show();
    fireEvent.click(bar, at(400)); // three quarters of 120 s
    expect(seek.mock.calls).toEqual([[90]]);

    fireEvent.mouseMove(bar, at(150));
    expect(seek).toHaveBeenCalledTimes(1);
    fireEvent.mouseDown(bar, at(150));
    fireEvent.mouseMove(bar, at(200));
    fireEvent.mouseMove(bar, at(500));
    fireEvent.mouseUp(bar, at(500));
    fireEvent.mouseMove(bar, at(300));
    expect(seek.mock.calls).toEqual([[90], [30], [120]]);

    fireEvent.mouseDown(bar, at(300));
    fireEvent.mouseLeave(bar);
    fireEvent.mouseMove(bar, at(350));
    expect(seek).toHaveBeenCalledTimes(3);
  });

  it('draws marks it is given inside the bar', () => {
    const { container } = show({ children: <div className="ui_timeline_highlight" /> });
    expect(container.querySelector('.ui_timeline > .ui_timeline_highlight')).not.toBeNull();
  });
});

describe('VolumeControl', () => {
  const show = (volume) => {
    const setVolume = vi.fn();
    const { container } = render(<VolumeControl volume={volume} setVolume={setVolume} />);
    return { setVolume, container, bar: place(container.querySelector('.volume_timeline')) };
  };

  it.each([
    [40, 'volume_up', 0],
    [0, 'no_sound', 75],
  ])('at %i the mute button shows %s and a click sets %i', (volume, icon, next) => {
    const { container, setVolume } = show(volume);
    const button = container.querySelector('.footer_ui_volume > button');
    expect(button).toHaveTextContent(icon);
    fireEvent.click(button);
    expect(setVolume.mock.calls).toEqual([[next]]);
    expect(container.querySelector('.volume_timeline_current').style.width).toBe(`${volume}%`);
  });

  it('a click on the bar sets its share of 100; a held move sets it continuously; hovering draws a cursor', () => {
    const { container, setVolume, bar } = show(50);
    fireEvent.click(bar, at(200));
    fireEvent.mouseEnter(bar);
    fireEvent.mouseDown(bar, at(200));
    fireEvent.mouseMove(bar, at(300));
    expect(container.querySelector('.volume_timeline_cursor').style.width).toBe('200px');
    fireEvent.mouseUp(bar, at(300));
    fireEvent.mouseMove(bar, at(450));
    expect(setVolume.mock.calls).toEqual([[25], [50]]);
  });
});
