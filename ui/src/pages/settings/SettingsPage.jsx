import { useState } from 'react';
import { ConnectionSetting, VersionSetting } from './AboutBlocks.jsx';
import { GiftCodeSetting, PasswordSetting } from './AccountBlocks.jsx';
import { FavouriteVoiceOverSetting } from './FavouriteVoiceOverSetting.jsx';
import { Highlight } from './Highlight.jsx';
import { SkipCategorySetting, SkipTimeSetting } from './SkipSettings.jsx';
import { AltConnectionSetting, AutoplayNextSetting, DiscordSetting } from './SwitchSettings.jsx';
import './settingsPage.css';

/** The page's blocks in their order: a title and what the block shows below it. */
export const SETTING_BLOCKS = [
  { title: 'Версия приложения', Content: VersionSetting },
  { title: 'Информация о подключении', Content: ConnectionSetting },
  { title: 'Смена пароля', Content: PasswordSetting },
  { title: 'Активация подарочного кода', Content: GiftCodeSetting },
  { title: 'Отображение активности в Discord', Content: DiscordSetting },
  { title: 'Использовать альтернативное подключение', Content: AltConnectionSetting },
  { title: 'Пропуск моментов (опенинги/эндинги)', Content: SkipCategorySetting },
  { title: 'Самостоятельная перемотка опенинга', Content: SkipTimeSetting },
  { title: 'Избранная озвучка', Content: FavouriteVoiceOverSetting },
  { title: 'Автоматически включать следующую серию', Content: AutoplayNextSetting },
];

/** A block is shown for an empty query and when its title, in lower case, contains the query. */
export const blockMatches = (title, query) => query === '' || title.toLowerCase().includes(query);

/**
 * Page "settings": the client's settings and account actions, filtered by a search field
 * over the block titles. Blocks that do not match are hidden, not dropped, so what was
 * typed into them survives a search.
 */
export function SettingsPage() {
  const [query, setQuery] = useState('');
  return (
    <div className="index-block page-settings">
      <input
        className="search_input"
        type="text"
        placeholder="Поиск по параметрам"
        onChange={(event) => setQuery(event.target.value.toLowerCase())}
      />
      {SETTING_BLOCKS.map(({ title, Content }) => (
        <section key={title} className="settings-block" hidden={!blockMatches(title, query)}>
          <div className="index-page-block-title search-page-block-title settings-setting-title">
            <Highlight text={title} query={query} className="queried-setting" />
          </div>
          <Content query={query} />
        </section>
      ))}
    </div>
  );
}
