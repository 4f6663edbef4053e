import { useDispatch } from 'react-redux';
import { avatarUrl } from '../../api/media.js';
import { BackgroundPicture } from '../../components/Picture/Picture.jsx';
import { keyboardPress } from '../../components/pressable/pressable.js';
import { setPage, setPageProps } from '../../store/commonSlice.js';

/**
 * A user as every list of the friends page shows one; a click opens the user's profile. The
 * row may hold buttons of its own, so for the keyboard the user's name stands for the row.
 */
export function UserRow({ user, children, aside }) {
  const dispatch = useDispatch();
  const openProfile = () => {
    dispatch(setPageProps({ username: user.username }));
    dispatch(setPage('profile'));
  };

  return (
    <div className="friends-block-element" onClick={openProfile}>
      <BackgroundPicture className="friends-block-element-avatar" url={avatarUrl(user.username)} />
      <div className="friends-block-element-main-info">
        <div className="friends-block-element-main-info-username" {...keyboardPress(openProfile, `Профиль ${user.username}`)}>
          {user.username}
        </div>
        {children}
      </div>
      {aside}
    </div>
  );
}

/** The small tags under a user's name: the level and, when asked for and the user has it, Premium. */
export function UserTags({ user, showPremium = false }) {
  return (
    <div className="friends-block-element-main-info-tags">
      <span className="friends-block-element-main-info-tag">{`${user.level} уровень`}</span>
      {showPremium && user.sub ? <span className="friends-block-element-main-info-tag">PREMIUM</span> : null}
    </div>
  );
}

/** A stable key for a user record in a list. */
export const userKey = (user, index) => user?.id ?? user?.username ?? index;
