import { useState } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { avatarUrl } from '../../api/media.js';
import { clearSessionCookies } from '../../api/sessionCookies.js';
import { BackgroundPicture } from '../../components/Picture/Picture.jsx';
import { keyboardPress } from '../../components/pressable/pressable.js';
import { setPage, setPageProps, setUserInfo } from '../../store/commonSlice.js';
import { selectCurrentPage, selectUserInfo } from '../../store/selectors.js';

const BUTTONS = [
  { icon: 'search', label: 'Поиск', page: 'search' },
  { icon: 'home', label: 'Главная', page: 'index' },
  { icon: 'bookmark', label: 'Библиотека', page: 'my' },
  { icon: 'group_search', label: 'Друзья', page: 'friends' },
];

export function NavigationBar() {
  const dispatch = useDispatch();
  const currentPage = useSelector(selectCurrentPage);
  const userInfo = useSelector(selectUserInfo);
  const [hovered, setHovered] = useState(false);
  // Keyboard focus inside opens the bar as the pointer does, so that what has focus is seen.
  const [keyboardFocus, setKeyboardFocus] = useState(false);
  const revealed = hovered || keyboardFocus ? 'closed_no_display hover' : 'closed_no_display';
  const username = userInfo?.username;

  const openOwn = (page) => {
    dispatch(setPageProps({ username }));
    dispatch(setPage(page));
  };

  const logout = (event) => {
    event.stopPropagation();
    clearSessionCookies();
    dispatch(setUserInfo(undefined));
  };

  const openSettings = (event) => {
    event.stopPropagation();
    openOwn('settings');
  };

  return (
    <nav
      className={keyboardFocus ? 'navigation keyboard-open' : 'navigation'}
      aria-label="Навигация"
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      onFocus={(event) => setKeyboardFocus(event.target.matches(':focus-visible'))}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget)) setKeyboardFocus(false);
      }}
    >
      <div className="navigation-content">
        <div className="navigation-content-group" />
        <div className="navigation-content-group">
          {BUTTONS.map(({ icon, label, page }) => (
            <button
              key={page}
              type="button"
              className={page === currentPage ? 'navigation-button active' : 'navigation-button'}
              onClick={() => dispatch(setPage(page))}
            >
              <span className="material-symbols-rounded" aria-hidden="true">
                {icon}
              </span>
              <span className={`navigation-button-label ${revealed}`}>{label}</span>
            </button>
          ))}
        </div>
        <div className="navigation-content-group">
          <div className={`nav-user ${revealed}`} onClick={() => openOwn('profile')}>
            {/* The block holds two buttons, so for the keyboard its left part stands for it. */}
            <div className="nav-user-left" {...keyboardPress(() => openOwn('profile'), `Профиль ${username}`)}>
              <BackgroundPicture className="nav-user-avatar" url={avatarUrl(username)} />
              <div className="nav-user-info">
                <div className="nav-user-info-username">{username}</div>
                {userInfo?.sub ? (
                  <div className="nav-subscription-premium">PREMIUM</div>
                ) : (
                  <div className="nav-user-info-info">{`${userInfo?.level} уровень`}</div>
                )}
              </div>
            </div>
            <div className="nav-user-right">
              <button
                type="button"
                className="material-symbols-rounded nav-user-exit nav-user-settings"
                aria-label="Настройки"
                onClick={openSettings}
              >
                settings
              </button>
              <button type="button" className="material-symbols-rounded nav-user-exit" aria-label="Выйти" onClick={logout}>
                logout
              </button>
            </div>
          </div>
        </div>
      </div>
    </nav>
  );
}
