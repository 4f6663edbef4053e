import { useEffect, useId, useState } from 'react';
import { useSelector } from 'react-redux';
import { logFailure } from '../../api/apiError.js';
import { fetchPresence } from '../../api/friends.js';
import { avatarUrl, bannerUrl } from '../../api/media.js';
import { useRequest } from '../../api/useRequest.js';
import { premiumPageUrl } from '../../api/website.js';
import { BackgroundPicture, FallbackImage } from '../../components/Picture/Picture.jsx';
import { pressable } from '../../components/pressable/pressable.js';
import { openPath } from '../../shared/links.js';
import { presenceText } from '../../shared/presenceText.js';
import { ConnectionMessage } from '../../shell/ConnectionMessage/ConnectionMessage.jsx';
import { Loader } from '../../shell/Loader/Loader.jsx';
import { selectPageProps, selectUserInfo } from '../../store/selectors.js';
import { FriendButton } from './FriendButton.jsx';
import { activeSubscription, subscriptionEndText } from './subscription.js';
import { uploadImage } from './uploadImage.js';
import { useShownUser } from './useShownUser.js';
import './profile.css';

// The page shows no preview and no message: the new picture appears once the media host serves it.
const ignore = () => {};

/** An invisible file input over a picture, with the darkened layer that shows on hover. */
const CHANGE_LABELS = { avatar: 'Сменить аватар', banner: 'Сменить баннер' };

function PictureChange({ kind, accept, inputClass, layerClass }) {
  const onChange = (event) => {
    uploadImage(event, kind, ignore, ignore);
    event.target.value = ''; // the same file may be chosen again
  };
  return (
    <>
      <input type="file" className={inputClass} accept={accept} aria-label={CHANGE_LABELS[kind]} onChange={onChange} />
      <div className={layerClass}>
        <span className="material-symbols-rounded" aria-hidden="true">
          image
        </span>
      </div>
    </>
  );
}

/** Page "profile": one user's banner, avatar, activity, level and Premium, and the friendship with them. */
export function ProfilePage() {
  const name = useSelector(selectPageProps)?.username ?? '';
  const userInfo = useSelector(selectUserInfo);
  const { shown, unreachable } = useShownUser(name, userInfo);
  const cardId = useId();

  // Presence is read once, for the first user the page shows.
  const [presenceName, setPresenceName] = useState(null);
  useEffect(() => {
    if (shown && presenceName === null) setPresenceName(shown.username);
  }, [shown, presenceName]);
  const { data: presence } = useRequest(presenceName, (signal) =>
    fetchPresence(presenceName, { signal }).catch(logFailure('Presence failed to load:')),
  );

  if (!shown) {
    return (
      <div className="index-block profile-block page-profile">{unreachable ? <ConnectionMessage /> : <Loader />}</div>
    );
  }

  const own = userInfo !== undefined && userInfo !== null && shown.id === userInfo.id;
  const subscription = activeSubscription(shown);

  return (
    <div className="index-block profile-block page-profile">
      <div className="profile-banner">
        <BackgroundPicture className="profile-banner-image" url={bannerUrl(shown.username)} />
        {own && (
          <PictureChange
            kind="banner"
            accept="image/png, image/jpeg, image/webp"
            inputClass="profile-banner-change-input"
            layerClass="profile-banner-change"
          />
        )}
      </div>

      <div className="profile-avatar-block">
        <div className="profile-avatar-avatar">
          <FallbackImage className="profile-avatar-avatar-image" src={avatarUrl(shown.username)} alt="" />
          {own && (
            <PictureChange
              kind="avatar"
              accept="image/*"
              inputClass="profile-banner-change-input profile-avatar-change-input"
              layerClass="profile-banner-change profile-avatar-change"
            />
          )}
        </div>
        <div className="profile-avatar-block-info">
          <div className="profile-avatar-block-info-username">
            <span className="profile-username-at">@</span>
            {shown.username}
            {own && (
              <span className="hint">
                <span className="material-symbols-rounded" aria-hidden="true">
                  arrow_left_alt
                </span>
                это ваше имя пользователя
              </span>
            )}
          </div>
          <div className="profile-element-main-info-plays">{presenceText(presence)}</div>
          <div className="profile-avatar-block-info-buttons">
            {userInfo && userInfo.username !== shown.username && <FriendButton data={shown} />}
          </div>
        </div>
      </div>

      <div className="profile-under-cards-block">
        <div className="profile-card">
          <div className="profile-card-bg" aria-hidden="true">
            Уровень
          </div>
          <div className="profile-card-row" />
          <div className="profile-card-row">
            <div className="profile-card-left">Уровень</div>
            <div className="profile-card-right">{shown.level}</div>
          </div>
        </div>
        {/* Named by the words it shows; what a press does is its description. */}
        <div
          className={`profile-card ${subscription ? 'sub' : 'unsub'}`}
          {...pressable(() => openPath(premiumPageUrl()))}
          aria-describedby={`${cardId}-opens`}
        >
          <span id={`${cardId}-opens`} hidden>
            Откроется страница Premium на сайте
          </span>
          <div className="profile-card-bg" aria-hidden="true">
            Premium
          </div>
          <div className="profile-card-row">
            <div className="profile-card-right profile-card-until">{subscriptionEndText(subscription)}</div>
          </div>
          <div className="profile-card-row">
            <div className="profile-card-left">Premium</div>
          </div>
        </div>
      </div>
    </div>
  );
}
