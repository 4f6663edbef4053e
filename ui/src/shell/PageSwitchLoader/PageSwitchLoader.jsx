import { useEffect, useState } from 'react';
import { useDispatch, useStore } from 'react-redux';
import { setPage2 } from '../../store/commonSlice.js';
import { selectCurrentPageLoading } from '../../store/selectors.js';
import { Loader } from '../Loader/Loader.jsx';

export const PAGE_SWITCH_DELAY_MS = 500;

/**
 * Stands in for the page during a switch. The target is taken once, when the loader
 * appears, so a second navigation during the switch neither restarts nor retargets it.
 */
export function PageSwitchLoader() {
  const dispatch = useDispatch();
  const store = useStore();
  const [target] = useState(() => selectCurrentPageLoading(store.getState()));

  useEffect(() => {
    const timer = setTimeout(() => dispatch(setPage2(target)), PAGE_SWITCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [dispatch, target]);

  return (
    <div className="page-switch-loader">
      <Loader size={77} color="#aaa" />
    </div>
  );
}
