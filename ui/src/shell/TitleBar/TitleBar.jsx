import { useDispatch } from 'react-redux';
import { close, minimize, toggleMaximize } from '../../host/window.js';
import { goHome } from '../../store/commonSlice.js';

function windowOp(name, op) {
  return () => {
    op().catch((error) => console.error(`Window ${name} failed:`, error));
  };
}

const WINDOW_BUTTONS = [
  { icon: 'minimize', label: 'Свернуть', onClick: windowOp('minimize', minimize) },
  { icon: 'stop', label: 'Развернуть', onClick: windowOp('toggle maximize', toggleMaximize) },
  { icon: 'close', label: 'Закрыть', onClick: windowOp('close', close) },
];

/** The window's own title bar; the bar element itself is the drag region, its buttons are not. */
export function TitleBar() {
  const dispatch = useDispatch();

  return (
    <div className="titlebar" role="banner" data-drag-region="">
      <div className="titlebar-group">
        <button type="button" className="titlebar-button" aria-label="Главная" onClick={() => dispatch(goHome())}>
          <span className="material-symbols-rounded" aria-hidden="true">home</span>
        </button>
      </div>
      <div className="titlebar-group">
        {WINDOW_BUTTONS.map(({ icon, label, onClick }) => (
          <button key={icon} type="button" className="titlebar-button" aria-label={label} onClick={onClick}>
            <span className="material-symbols-rounded" aria-hidden="true">{icon}</span>
          </button>
        ))}
      </div>
    </div>
  );
}
