import { PAGE_COMPONENTS } from '../../pages/pageTable.js';
import { PageSwitchLoader } from '../PageSwitchLoader/PageSwitchLoader.jsx';

/** Renders the page named in the store; an unknown name renders nothing. */
export function PageView({ name }) {
  if (name === 'loading') return <PageSwitchLoader />;
  const Page = Object.hasOwn(PAGE_COMPONENTS, name) ? PAGE_COMPONENTS[name] : null;
  return Page ? <Page /> : null;
}
