import { useState } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { premiumPageUrl } from '../../api/website.js';
import { openPath } from '../../shared/links.js';
import { setPage } from '../../store/commonSlice.js';
import { selectUserInfo } from '../../store/selectors.js';

/**
 * Shown over the playing video to a user without Premium until closed for this visit:
 * it points to the subscription and to the source's own player.
 */
export function PremiumDialog() {
  const dispatch = useDispatch();
  const subscribed = useSelector(selectUserInfo)?.sub === true;
  const [closed, setClosed] = useState(false);
  if (subscribed || closed) return null;

  return (
    <div className="player-dialog-bg">
      <div className="player-dialog">
        <p>
          Основной плеер не содержит рекламы, поэтому мы не можем показывать аниме в нем бесплатно. Вы можете использовать плеер
          источника или подключить Premium.
        </p>
        <div className="player-dialog-buttons">
          <button type="button" onClick={() => setClosed(true)}>
            Закрыть
          </button>
          <button type="button" onClick={() => openPath(premiumPageUrl())}>
            Подключить Premium
          </button>
          <button type="button" onClick={() => dispatch(setPage('player-kodik'))}>
            Перейти на плеер источника
          </button>
        </div>
      </div>
    </div>
  );
}
