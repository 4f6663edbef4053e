import { useDispatch, useSelector } from 'react-redux';
import { LoginScreen } from './login/LoginScreen.jsx';
import { useEventsSocket } from './shell/events/useEventsSocket.js';
import { KeyBlocker } from './shell/KeyBlocker/KeyBlocker.jsx';
import { handleLink } from './shell/links/handleLink.js';
import { useLinkListener } from './shell/links/useLinkListener.js';
import { NavigationBar } from './shell/NavigationBar/NavigationBar.jsx';
import { PageView } from './shell/PageView/PageView.jsx';
import { RenderFailure } from './shell/RenderFailure/RenderFailure.jsx';
import { useSessionRestore } from './shell/session/useSessionRestore.js';
import { useStartSteps } from './shell/session/useStartSteps.js';
import { TitleBar } from './shell/TitleBar/TitleBar.jsx';
import { UpdatePrompt } from './shell/UpdatePrompt/UpdatePrompt.jsx';
import { goHome } from './store/commonSlice.js';
import { selectCurrentPage, selectFullscreen, selectUserInfo } from './store/selectors.js';

/**
 * The root: login screen or pages, the session restore at start, links from the
 * host, and the events socket of the signed-in user. What fails to draw below the title
 * bar gives way to a message with a way home; the title bar stays.
 */
export function App() {
  const dispatch = useDispatch();
  const fullscreen = useSelector(selectFullscreen);
  const userInfo = useSelector(selectUserInfo);
  const currentPage = useSelector(selectCurrentPage);

  const restore = useSessionRestore();
  useStartSteps(restore);
  useLinkListener((payload) => handleLink(payload, { dispatch, restoreSession: restore }));
  const wsRef = useEventsSocket(userInfo);

  return (
    <>
      {!fullscreen && <TitleBar />}
      <RenderFailure resetKey={currentPage} onHome={() => dispatch(goHome())}>
        <UpdatePrompt>
          <KeyBlocker />
          {userInfo ? (
            <div className="page fs" role="main">
              {currentPage !== 'player' && <NavigationBar />}
              <PageView name={currentPage} wsRef={wsRef} />
            </div>
          ) : (
            <LoginScreen getUserInfo={restore} />
          )}
        </UpdatePrompt>
      </RenderFailure>
    </>
  );
}
