import { useSelector } from 'react-redux';
import { useRequest } from '../../api/useRequest.js';
import { getVersion } from '../../host/app.js';
import { osType } from '../../host/os.js';
import { selectInternetInfo } from '../../store/selectors.js';

const VERSION_KEY = 'app-version';

function osTypeText() {
  try {
    return osType();
  } catch (error) {
    console.error(error);
    return 'error';
  }
}

/** The application version the host reports and the operating-system type; "error" for a version the host cannot give. */
export function VersionSetting() {
  const { data: version, error, busy } = useRequest(VERSION_KEY, () => getVersion());
  if (busy) return null;
  return <p className="value-block">{`${error ? 'error' : version} (${osTypeText()})`}</p>;
}

/** Where the service sees the connection coming from; blurred until pressed, or focused from the keyboard. */
export function ConnectionSetting() {
  const info = useSelector(selectInternetInfo);
  return (
    <div className="value-block spoiler" tabIndex={0}>
      <p>{`Местоположение: ${info?.country ?? ''}, ${info?.city ?? ''}`}</p>
      <p>{`IP: ${info?.ip ?? ''}`}</p>
    </div>
  );
}
