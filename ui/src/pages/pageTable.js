import { TitlePage } from './anime/TitlePage.jsx';
import { FriendsPage } from './friends/FriendsPage.jsx';
import { HomePage } from './index/HomePage.jsx';
import { LibraryPage } from './my/LibraryPage.jsx';
import { PlayerPage } from './player/PlayerPage.jsx';
import { ExternalPlayerPage } from './player-kodik/ExternalPlayerPage.jsx';
import { ProfilePage } from './profile/ProfilePage.jsx';
import { SearchPage } from './search/SearchPage.jsx';
import { SettingsPage } from './settings/SettingsPage.jsx';

/** Page name in the store -> the component the root renders for it. */
export const PAGE_COMPONENTS = {
  index: HomePage,
  my: LibraryPage,
  search: SearchPage,
  anime: TitlePage,
  player: PlayerPage,
  'player-kodik': ExternalPlayerPage,
  friends: FriendsPage,
  profile: ProfilePage,
  settings: SettingsPage,
};
