import { useEffect, useReducer, useRef } from 'react';
import { check, relaunch } from '../../host/updater.js';
import { Logo } from '../../login/Logo.jsx';
import { Loader } from '../Loader/Loader.jsx';
import { initialSteps, stepsReducer } from './updateSteps.js';

/**
 * Wraps the UI below the title bar. At start it asks the host once for a newer release;
 * without one it shows `children` for the rest of the run. With one it replaces them by
 * the update screen and lets the host download, verify and install the release, listing
 * the steps as the progress messages arrive. There is no choice: an offered update is
 * always installed. A failed download or install leaves the screen as it was, spinner
 * included, until the program is closed.
 */
export function UpdatePrompt({ children }) {
  const [{ updating, current, finished }, dispatch] = useReducer(stepsReducer, initialSteps);
  const started = useRef(false);

  useEffect(() => {
    // Once per run of the UI, also under strict mode's trial remount.
    if (started.current) return;
    started.current = true;

    async function runUpdate() {
      let update = null;
      try {
        update = await check();
      } catch (error) {
        console.error('ch', error);
      }
      if (!update) return;

      dispatch({ type: 'found' });
      console.log(`found update ${update.version} from ${update.date ?? null} with notes ${update.body ?? null}`);
      await update.downloadAndInstall((message) => {
        if (message?.event === 'Started') {
          console.log(`started downloading ${message.data?.contentLength ?? null} bytes`);
        }
        dispatch(message);
      });
      // The host ends the process when it starts the installer; where it returns instead,
      // it refuses the restart and the refusal is logged below.
      await relaunch();
    }

    runUpdate().catch((error) => console.log(error));
  }, []);

  if (!updating) return children;
  return (
    <div className="auth_container" role="main">
      <Logo />
      <div className="update_container_2">
        <div className="update_container_3">
          <Loader />
          <p>{current}...</p>
        </div>
        {finished.map((step) => (
          <div className="update_container_3" key={`d${step}`}>
            <span className="material-symbols-rounded" aria-hidden="true" style={{ marginRight: '5px' }}>
              check
            </span>
            <p>{step}</p>
          </div>
        ))}
      </div>
    </div>
  );
}
