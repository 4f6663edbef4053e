import { useDispatch } from 'react-redux';
import { close, minimize, toggleMaximize } from '../../host/window.js';
import { goHome } from '../../store/commonSlice.js';

function windowOp(name, op) {
  return () => {
    op().catch((error) => console.error(`Window ${name} failed:`, error));
  };
}

const WINDOW_BUTTONS = [
  { icon: 'minimize', onClick: windowOp('minimize', minimize) },
  { icon: 'stop', onClick: windowOp('toggle maximize', toggleMaximize) },
  { icon: 'close', onClick: windowOp('close', close) },
];

/** The window's own title bar; the bar element itself is the drag region, its buttons are not. */
export function TitleBar() {
  const dispatch = useDispatch();

  return (
    <div className="titlebar" data-drag-region="">
      <div className="titlebar-group">
        <button type="button" className="titlebar-button" onClick={() => dispatch(goHome())}>
          <span className="material-symbols-rounded">home</span>
        </button>
      </div>
      <div className="titlebar-group">
        {WINDOW_BUTTONS.map(({ icon, onClick }) => (
          <button key={icon} type="button" className="titlebar-button" onClick={onClick}>
            <span className="material-symbols-rounded">{icon}</span>
          </button>
        ))}
      </div>
    </div>
  );
}
