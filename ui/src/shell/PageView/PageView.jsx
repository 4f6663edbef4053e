import { PAGE_COMPONENTS } from '../../pages/pageTable.js';
import { PageSwitchLoader } from '../PageSwitchLoader/PageSwitchLoader.jsx';

/** Renders the page named in the store; an unknown name renders nothing. The player also gets the events socket. */
export function PageView({ name, wsRef }) {
  if (name === 'loading') return <PageSwitchLoader />;
  const Page = Object.hasOwn(PAGE_COMPONENTS, name) ? PAGE_COMPONENTS[name] : null;
  if (!Page) return null;
  return name === 'player' ? <Page wsRef={wsRef} /> : <Page />;
}
