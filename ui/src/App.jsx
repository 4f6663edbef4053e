import { useSelector } from 'react-redux';
import { LoginPlaceholder } from './login/LoginPlaceholder.jsx';
import { NavigationBar } from './shell/NavigationBar/NavigationBar.jsx';
import { PageView } from './shell/PageView/PageView.jsx';
import { TitleBar } from './shell/TitleBar/TitleBar.jsx';
import { selectCurrentPage, selectFullscreen, selectUserInfo } from './store/selectors.js';

export function App() {
  const fullscreen = useSelector(selectFullscreen);
  const userInfo = useSelector(selectUserInfo);
  const currentPage = useSelector(selectCurrentPage);

  return (
    <>
      {!fullscreen && <TitleBar />}
      {userInfo ? (
        <div className="page fs">
          {currentPage !== 'player' && <NavigationBar />}
          <PageView name={currentPage} />
        </div>
      ) : (
        <LoginPlaceholder />
      )}
    </>
  );
}
